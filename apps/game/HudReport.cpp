/*
 * Turns the state of the player's HUD views into text lines, one kind of line for each group of
 * widgets. Attach looks the views up in a scene's container, Changed compares them with the values
 * kept from the last report and raises a flag per group, and the Print methods write out the
 * flagged groups, mostly from those kept values. AfterFrame in the header ties these steps
 * together, so Changed has to run before the printing in a frame. Detach lets go of the views and
 * forgets what was reported, which makes the next scene start afresh.
 */
#include "HudReport.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "game/core/settings/SettingsView.h"
#include "game/gameplay/hud/UIPlayerAlertsView.h"
#include "game/gameplay/hud/UIPlayerDeadView.h"
#include "game/gameplay/hud/UIPlayerInputView.h"
#include "game/gameplay/hud/UIPlayerInventoryView.h"
#include "game/gameplay/hud/UIPlayerStatsView.h"

namespace app {

namespace {

// An exception while resolving becomes a null pointer, so one view that cannot be resolved does
// not keep Attach from looking up the rest.
template <class T>
std::shared_ptr<T> Find(engine::di::Container& container) {
    try {
        return container.TryResolve<T>();
    } catch (...) {
        return nullptr;  // the scene has no such view: nothing to report
    }
}

// Rounds to the nearest twentieth: a fill of 0.52 gives 10.4, so 10 and 50 %, while 0.53 gives
// 10.6, so 11 and 55 %. Movement within one step prints nothing. A bar without a fill image gives
// -1.
int32_t Step(const game::UIStatsIndicator& bar) {
    const engine::ui::Image* fill = bar.fill.Get();
    if (!fill) return -1;
    return static_cast<int32_t>(std::lround(fill->GetFillAmount() * 20.0f)) * 5;
}

// Keeps a missing button (-1) apart from a hidden one (0), which a bool could not do.
int8_t Shown(const engine::GameObject* button) {
    if (!button) return -1;
    return button->ActiveSelf() ? 1 : 0;
}

bool IsShown(const engine::GameObject* object) { return object && object->ActiveSelf(); }

// A shown text without its colour markup.
std::string Plain(const engine::ui::Text* text) {
    std::string plain;
    if (!text) return "-";
    bool inTag = false;
    for (char c : text->GetText()) {
        // The order of the three tests keeps both brackets out: '<' opens the tag before the copy
        // and '>' closes it after. "<b>3</b>" gives "3"; a '<' that is not closed drops the rest
        // of the text.
        if (c == '<') inTag = true;
        if (!inTag) plain += c;
        if (c == '>') inTag = false;
    }
    return plain;
}

}  // namespace

void HudReport::Attach(engine::di::Container& container) {
    Detach();
    _stats = Find<game::UIPlayerStatsView>(container);
    _input = Find<game::UIPlayerInputView>(container);
    _inventory = Find<game::UIPlayerInventoryView>(container);
    _settings = Find<game::SettingsView>(container);
    _alerts = Find<game::UIPlayerAlertsView>(container);
    _dead = Find<game::UIPlayerDeadView>(container);
    // A settings screen that is already open here is taken as known, so only a later change prints
    // a line.
    if (const engine::GameObject* screen = _settings ? _settings->Screen() : nullptr)
        _screenOpen = screen->ActiveSelf();
}

void HudReport::Detach() {
    _stats.reset();
    _input.reset();
    _inventory.reset();
    _settings.reset();
    _alerts.reset();
    _dead.reset();
    _offer = 0;
    _offerTimer.clear();
    _deathShown = false;
    // A bar or button that exists does not read -1 at rest, so the first Changed after attaching
    // finds a difference and prints the group, even when the buttons are all hidden.
    _bars = {-1, -1, -1, -1};
    _buttons = {-1, -1, -1};
    for (auto& icon : _icons) icon.clear();
    _weight.clear();
}

bool HudReport::Changed() {
    // AfterFrame reads these flags right after the call; one left over from an earlier frame would
    // print its group again.
    _barsChanged = _buttonsChanged = _slotsChanged = _screenChanged = _offerChanged = _deathChanged = false;
    // The shared pointer can keep a view in memory after it was destroyed, so each view is tested
    // before it is read. A destroyed view leaves its last reported values as they are.
    if (_alerts && !_alerts->IsDestroyed()) {
        // Oxygen wins when both alerts are up at once.
        const int8_t offer = IsShown(_alerts->AlertOxygen()) ? 1 : IsShown(_alerts->AlertEnergy()) ? 2 : 0;
        if (offer != _offer) {
            _offer = offer;
            // Read only when the offer itself changes, so the ticking countdown does not print a
            // line of its own.
            _offerTimer = offer && _alerts->TimerText() ? _alerts->TimerText()->GetText() : "";
            _offerChanged = true;
        }
    }
    if (_dead && !_dead->IsDestroyed() && _dead->IsShown() != _deathShown) {
        _deathShown = _dead->IsShown();
        _deathChanged = true;
    }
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
        // The energy bar can appear or vanish while the four percentages stay equal, so its
        // visibility is compared as well.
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
            // A hidden icon counts as an empty slot, whatever sprite it still holds.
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
    return _barsChanged || _buttonsChanged || _slotsChanged || _screenChanged || _offerChanged ||
           _deathChanged;
}

void HudReport::PrintBars(std::ostream& out) const {
    out << "hud bars health " << _bars[0] << "% oxygen " << _bars[1] << "% stamina " << _bars[2] << '%';
    if (_energyShown) out << " energy " << _bars[3] << '%';
    out << '\n';
}

void HudReport::PrintButtons(std::ostream& out) const {
    // Same order as the array built in Changed; the index links the two.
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
    // Slots are numbered from 1: a sprite named lamp in the first of two slots prints " 1:lamp
    // 2:-".
    for (size_t i = 0; i < count; ++i) out << ' ' << (i + 1) << ':' << (_icons[i].empty() ? "-" : _icons[i]);
    out << ", weight " << (_weight.empty() ? "-" : _weight) << '\n';
}

void HudReport::PrintOffer(std::ostream& out) const {
    static constexpr const char* Names[] = {"none", "oxygen", "energy"};
    out << "hud offer " << Names[_offer];
    if (_offer) out << " for " << (_offerTimer.empty() ? "-" : _offerTimer) << " s";
    out << '\n';
}

void HudReport::PrintDeath(std::ostream& out) const {
    if (!_deathShown) {
        out << "death screen closed\n";
        return;
    }
    out << "death screen offers";
    bool any = false;
    // _dead is not null here: _deathShown turns true only in Changed, through _dead, and Detach
    // clears both together.
    const std::pair<const engine::GameObject*, const char*> choices[] = {
        {_dead->DecisionLoseLife(), "respawn"},
        {_dead->DecisionLoseAdrenaline(), "continue"},
        {_dead->DecisionGameOver(), "game over"}};
    for (const auto& [decision, name] : choices)
        if (IsShown(decision)) {
            out << (any ? ", " : " ") << name;
            any = true;
        }
    if (!any) out << " nothing";
    out << " (lives " << Plain(_dead->LivesCount()) << ", adrenaline " << Plain(_dead->AdrenalineCount())
        << ")\n";
}

}  // namespace app
