#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "HudReport.h"
#include "engine/core/Subscription.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}
namespace engine::di {
class Container;
}  // namespace engine::di

namespace game {
class DoorPresenter;
class FiredView;
class FlashlightPresenter;
class GameplayLifetimeScope;
class InteractablePresenter;
class MonsterPresenter;
class PlayerPresenter;
class ItemModel;
class ItemPresenter;
class KPlayerCamera;
class UnitView;
class WeatherSystem;
class ILocalPlayer;
template <class T>
class IStats;
struct MissionDayStateEvent;
struct PersistentData;
}  // namespace game

namespace app {

// Follows a single-player game while its scene runs and prints what the player would see change:
// the clock by the hour, each day change, the mission's day (quota, profit, days left), the
// wallet, each save, the swings of doors, the station doors and their energy, where the local
// player stands and looks each time it has gone a metre or turned its view 15 degrees, the local
// player's health, oxygen, stamina and held item's energy whenever the whole number the HUD shows
// (rounded up) changes, each scan with the units it outlines, each item that turns up, what the
// local player takes and lets go of, flashlights switched on and off, the player's death and
// revival, the mission's banners, the fired ship and beam as they show and go, where each monster
// stands each time it has gone two metres, every hit a player or a monster takes (by whom, how
// much, the health left) and the mission's pause and resume of the monsters. It listens to what
// the game scope has built; a part of the game that is not there is simply not reported. It
// counts the day changes it saw, so that a run can stop after a number of in-game days.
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
    void OnInteractableRegistered(game::UnitView& view,
                                  const std::shared_ptr<game::InteractablePresenter>& presenter);
    void FollowDoor(const std::shared_ptr<game::InteractablePresenter>& presenter);
    void OnDoorSwung(game::DoorPresenter& door, bool opened);
    void OnStationEnergy(float energy);
    void OnItemRegistered(game::UnitView& view, const std::shared_ptr<game::ItemPresenter>& presenter);
    void FollowFlashlight(const std::shared_ptr<game::ItemPresenter>& presenter);
    void OnFlashlightSwitched(game::FlashlightPresenter& flashlight, bool on);
    void OnItem(const char* what, const std::shared_ptr<game::ItemModel>& item);
    void AttachBanners(engine::di::Container& container);
    // The fired ship and its beam as the player would see them come and go.
    void ShowFired();
    // One line when the shown whole number of `stat` differs from `shown` (-1: never shown).
    void ShowStat(const char* name, game::IStats<float>& stat, int32_t& shown);
    void OnScan(const engine::Vector3& position);
    void OnScanned(engine::Transform& target);
    void FollowPlayer(const std::shared_ptr<game::PlayerPresenter>& presenter);
    void FollowMonster(game::UnitView& view, const std::shared_ptr<game::MonsterPresenter>& presenter);
    void OnHit(game::UnitView* receiver, game::UnitView* attacker, float amount, game::IStats<float>& health);
    void ShowMonsters();

    // A monster followed for the lines of where it stands; the name is kept for when it is gone.
    struct MonsterShown {
        engine::Ref<game::UnitView> view;
        engine::Vector3 at{0.0f, 0.0f, 0.0f};
    };

    std::ostream& _out;
    std::shared_ptr<game::WeatherSystem> _weather;
    std::shared_ptr<game::ILocalPlayer> _player;
    bool _playerShown = false;
    engine::Vector3 _playerShownAt{0.0f, 0.0f, 0.0f};
    std::shared_ptr<game::KPlayerCamera> _camera;
    // The view's compass heading (0 along +Z, 90 along +X) and its pitch (positive downwards)
    // when the player's line was last written, in whole degrees.
    int32_t _headingShown = 0;
    int32_t _pitchShown = 0;
    std::vector<engine::Subscription> _subscriptions;
    std::vector<MonsterShown> _monsters;
    int64_t _dayChanges = 0;
    int64_t _dayLimit = 0;
    int32_t _lastHour = -1;
    HudReport _hud{_out};
    // The station's energy is shown in steps of ten, not every frame.
    int32_t _stationEnergyStep = -1;
    int32_t _health = -1;
    int32_t _oxygen = -1;
    int32_t _stamina = -1;
    int32_t _energy = -1;
    std::shared_ptr<game::FiredView> _fired;
    bool _shipShown = false;
    bool _beamShown = false;
};

}  // namespace app
