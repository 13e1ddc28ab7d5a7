#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "HudReport.h"
#include "engine/core/Subscription.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace engine::di {
class Container;
}  // namespace engine::di

namespace game {
class GameplayLifetimeScope;
class WeatherSystem;
class ILocalPlayer;
struct MissionDayStateEvent;
struct PersistentData;
}  // namespace game

namespace app {

// Follows a single-player game while its scene runs and prints what the player would see change:
// the clock by the hour, each day change, the mission's day (quota, profit, days left), the
// wallet, each save, and where the local player stands each time it has gone a metre. It listens to what the
// game scope has built; a part of the game that is not there is simply not reported. It counts the day
// changes it saw, so that a run can stop after a number of in-game days.
class GameReport {
public:
    explicit GameReport(std::ostream& out);
    ~GameReport();
    GameReport(const GameReport&) = delete;
    GameReport& operator=(const GameReport&) = delete;

    // Starts following the game of a built scope, after ending what it followed before.
    void Attach(game::GameplayLifetimeScope& scope);
    void Detach();
    // Once a frame: the clock's hour and the player's place. Allocates nothing while neither
    // has changed enough to show.
    void AfterFrame();

    int64_t DayChanges() const { return _dayChanges; }
    // The day changes the run is to stop after (0: no limit); only shown in the day change lines.
    void SetDayLimit(int64_t days) { _dayLimit = days; }

private:
    std::ostream& Line();
    void ShowPlayer();
    void AttachTerminal(engine::di::Container& container);
    void OnDayChanged();
    void OnWalletChanged(int32_t amount);
    void OnMissionDay(game::MissionDayStateEvent state);
    void OnSaved(const game::PersistentData& data);

    std::ostream& _out;
    std::shared_ptr<game::WeatherSystem> _weather;
    std::shared_ptr<game::ILocalPlayer> _player;
    bool _playerShown = false;
    engine::Vector3 _playerShownAt{0.0f, 0.0f, 0.0f};
    std::vector<engine::Subscription> _subscriptions;
    int64_t _dayChanges = 0;
    int64_t _dayLimit = 0;
    int32_t _lastHour = -1;
    HudReport _hud{_out};
};

}  // namespace app
