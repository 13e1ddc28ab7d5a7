#include "HudReport.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "game/core/settings/SettingsView.h"
#include "game/gameplay/hud/UIPlayerInputView.h"
#include "game/gameplay/hud/UIPlayerInventoryView.h"
#include "game/gameplay/hud/UIPlayerStatsView.h"

namespace app {

namespace {

template <class T>
std::shared_ptr<T> Find(engine::di::Container& container) {
    try {
        return container.TryResolve<T>();
    } catch (...) {
        return nullptr;  // the scene has no such view: nothing to report
    }
}

int32_t Step(const game::UIStatsIndicator& bar) {
    const engine::ui::Image* fill = bar.fill.Get();
    if (!fill) return -1;
    return static_cast<int32_t>(std::lround(fill->GetFillAmount() * 20.0f)) * 5;
}

int8_t Shown(const engine::GameObject* button) {
    if (!button) return -1;
    return button->ActiveSelf() ? 1 : 0;
}

}  // namespace

void HudReport::Attach(engine::di::Container& container) {
    Detach();
    _stats = Find<game::UIPlayerStatsView>(container);
    _input = Find<game::UIPlayerInputView>(container);
    _inventory = Find<game::UIPlayerInventoryView>(container);
    _settings = Find<game::SettingsView>(container);
    if (const engine::GameObject* screen = _settings ? _settings->Screen() : nullptr)
        _screenOpen = screen->ActiveSelf();
}

void HudReport::Detach() {
    _stats.reset();
    _input.reset();
    _inventory.reset();
    _settings.reset();
    _bars = {-1, -1, -1, -1};
    _buttons = {-1, -1, -1};
    for (auto& icon : _icons) icon.clear();
    _weight.clear();
}

bool HudReport::Changed() {
    _barsChanged = _buttonsChanged = _slotsChanged = _screenChanged = false;
    if (const engine::GameObject* screen =
            _settings && !_settings->IsDestroyed() ? _settings->Screen() : nullptr;
        screen && screen->ActiveSelf() != _screenOpen) {
        _screenOpen = screen->ActiveSelf();
        _screenChanged = true;
    }
    if (_stats && !_stats->IsDestroyed()) {
        const std::array<int32_t, 4> bars{Step(_stats->health), Step(_stats->oxygen), Step(_stats->stamina),
                                          Step(_stats->energy)};
        const engine::GameObject* energy = _stats->energy.GetIndicator();
        const bool energyShown = energy && energy->ActiveSelf();
        if (bars != _bars || energyShown != _energyShown) {
            _bars = bars;
            _energyShown = energyShown;
            _barsChanged = true;
        }
    }
    if (_input && !_input->IsDestroyed()) {
        const std::array<int8_t, 3> buttons{Shown(_input->InteractionButton()), Shown(_input->DropButton()),
                                            Shown(_input->ActionButton())};
        if (buttons != _buttons) {
            _buttons = buttons;
            _buttonsChanged = true;
        }
    }
    if (_inventory && !_inventory->IsDestroyed()) {
        const auto& slots = _inventory->Slots();
        for (size_t i = 0; i < slots.size() && i < MaxSlots; ++i) {
            const game::UIPlayerInventorySlotView* slot = slots[i].Get();
            const engine::ui::Image* icon = slot ? slot->Icon() : nullptr;
            static const std::string empty;
            const std::string& shown = icon && icon->GetGameObject().ActiveSelf() ? icon->GetSprite() : empty;
            if (shown != _icons[i]) {
                _icons[i] = shown;
                _slotsChanged = true;
            }
        }
        if (const engine::ui::Text* weight = _inventory->Weight(); weight && weight->GetText() != _weight) {
            _weight = weight->GetText();
            _slotsChanged = true;
        }
    }
    return _barsChanged || _buttonsChanged || _slotsChanged || _screenChanged;
}

void HudReport::PrintBars(std::ostream& out) const {
    out << "hud bars health " << _bars[0] << "% oxygen " << _bars[1] << "% stamina " << _bars[2] << '%';
    if (_energyShown) out << " energy " << _bars[3] << '%';
    out << '\n';
}

void HudReport::PrintButtons(std::ostream& out) const {
    static constexpr const char* Names[] = {"interact", "drop", "action"};
    out << "hud buttons";
    bool any = false;
    for (size_t i = 0; i < _buttons.size(); ++i)
        if (_buttons[i] == 1) {
            out << ' ' << Names[i];
            any = true;
        }
    out << (any ? "\n" : " none\n");
}

void HudReport::PrintSlots(std::ostream& out) const {
    out << "hud slots";
    const size_t count = _inventory ? std::min(_inventory->Slots().size(), MaxSlots) : 0;
    for (size_t i = 0; i < count; ++i) out << ' ' << (i + 1) << ':' << (_icons[i].empty() ? "-" : _icons[i]);
    out << ", weight " << (_weight.empty() ? "-" : _weight) << '\n';
}

}  // namespace app
