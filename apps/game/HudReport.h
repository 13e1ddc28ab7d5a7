#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine::di {
class Container;
}
namespace game {
class UIPlayerStatsView;
class UIPlayerInputView;
class UIPlayerInventoryView;
class SettingsView;
class UIPlayerAlertsView;
class UIPlayerDeadView;
}  // namespace game

namespace app {

// Prints what the player's HUD shows whenever it changes: the bars (in steps of 5 %), which
// context buttons are up, each inventory slot's icon and the carried weight, whether the
// settings screen is open, the refill offer on screen (with the countdown it started from) and
// the death screen's choices. It compares the
// views after each frame, so it sees exactly what the presenters wrote; a view the scene
// lacks is not reported. Allocates nothing while nothing changed.
class HudReport {
public:
    explicit HudReport(std::ostream& out) : _out(out) {}

    void Attach(engine::di::Container& container);
    void Detach();
    // `line` starts a report line (the frame prefix).
    template <class Line>
    void AfterFrame(Line&& line) {
        if (!Changed()) return;
        if (_barsChanged) PrintBars(line());
        if (_buttonsChanged) PrintButtons(line());
        if (_slotsChanged) PrintSlots(line());
        if (_screenChanged) line() << "settings screen " << (_screenOpen ? "open\n" : "closed\n");
        if (_offerChanged) PrintOffer(line());
        if (_deathChanged) PrintDeath(line());
    }

private:
    static constexpr size_t MaxSlots = 8;

    bool Changed();
    void PrintBars(std::ostream& out) const;
    void PrintButtons(std::ostream& out) const;
    void PrintSlots(std::ostream& out) const;
    void PrintOffer(std::ostream& out) const;
    void PrintDeath(std::ostream& out) const;

    std::ostream& _out;
    std::shared_ptr<game::UIPlayerStatsView> _stats;
    std::shared_ptr<game::UIPlayerInputView> _input;
    std::shared_ptr<game::UIPlayerInventoryView> _inventory;
    std::shared_ptr<game::SettingsView> _settings;
    std::shared_ptr<game::UIPlayerAlertsView> _alerts;
    std::shared_ptr<game::UIPlayerDeadView> _dead;
    bool _barsChanged = false, _buttonsChanged = false, _slotsChanged = false, _screenChanged = false;
    bool _offerChanged = false, _deathChanged = false;
    // 0 none, 1 oxygen, 2 energy.
    int8_t _offer = 0;
    std::string _offerTimer;
    bool _deathShown = false;
    bool _screenOpen = false;
    std::array<int32_t, 4> _bars{-1, -1, -1, -1};
    bool _energyShown = false;
    std::array<int8_t, 3> _buttons{-1, -1, -1};
    std::array<std::string, MaxSlots> _icons;
    std::string _weight;
};

}  // namespace app
