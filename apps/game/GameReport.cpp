/*
 * Turns a running game scene into log lines in two ways: handlers subscribed to the game's events
 * write as things happen, and AfterFrame polls what is compared frame by frame, such as positions,
 * the fired ship and the clock. Attach resolves the parts from the scope's container, subscribes
 * to them and records or prints their present state, so that later lines tell changes from it. The
 * handlers capture the report itself and share its stream, and their subscriptions last until
 * Detach. The last shown values kept in the fields decide whether a polled or stat line is due,
 * and Detach sets them back so that the next scene starts afresh.
 */
#include "GameReport.h"

#include <cmath>
#include <iomanip>
#include <ostream>
#include <string>

#include "engine/di/Container.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/characters/camera/KPlayerCamera.h"
#include "game/characters/player/ILocalPlayer.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/presenters/DoorPresenter.h"
#include "game/core/presenters/FlashlightPresenter.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/presenters/MonsterPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/stats/IStats.h"
#include "game/core/units/UnitModel.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/fired/FiredBeamView.h"
#include "game/gameplay/fired/FiredView.h"
#include "game/gameplay/flow/PersistentData.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/mission/MissionViews.h"
#include "game/gameplay/scanner/ScannerFeature.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/station/StationFeature.h"
#include "game/gameplay/terminal/TerminalAlertView.h"
#include "game/gameplay/terminal/TerminalPresenter.h"
#include "game/gameplay/wallet/IWalletService.h"
#include "game/gameplay/weather/WeatherSystem.h"

namespace app {

namespace {

// A monster's place is shown each time it has gone this far (m): enough to follow its walk
// without a line every few frames.
constexpr float kMonsterStep = 2.0f;

// A null view gives the bare word nothing, without quotes, so a hit with no attacker reads "by
// nothing" and can't be mistaken for a unit of that name.
std::string NameOf(const game::UnitView* view) { return view ? "'" + view->GetName() + "'" : "nothing"; }

// Writes only the bracketed place, with neither prefix nor line end: the caller starts the line
// with Line() and ends it.
void WritePosition(std::ostream& out, const engine::Vector3& at) {
    out << '(' << engine::FormatFloat(at.x, 1) << ", " << engine::FormatFloat(at.y, 1) << ", "
        << engine::FormatFloat(at.z, 1) << ')';
}

// A view registered as a component of the scene: none when the scene lacks it.
template <class T>
std::shared_ptr<T> FindView(engine::di::Container& container) {
    // Any exception while resolving counts as absence, so callers need a null check and no handler
    // of their own, and one missing view does not stop the rest of Attach.
    try {
        return container.TryResolve<T>();
    } catch (...) {
        return nullptr;  // the scene has no such view: nothing to report
    }
}

}  // namespace

// The stream is held by reference and shared with the HUD report, so it must outlive this object.
GameReport::GameReport(std::ostream& out) : _out(out) {}

// The handlers hold a raw `this`, so the subscriptions have to be dropped no later than the report
// itself.
GameReport::~GameReport() { Detach(); }

// Starts a line and returns the stream for the rest of it. Code that adds to a started line writes
// to _out directly, since a second call would put another frame prefix in the middle. The caller
// supplies the line end.
std::ostream& GameReport::Line() { return _out << "[frame " << engine::Time::FrameCount() << "] "; }

void GameReport::Attach(game::GameplayLifetimeScope& scope) {
    // Ends the earlier subscriptions first: attaching twice without this would write each event's
    // line twice. It also means that a scope that is not built leaves the report detached.
    Detach();
    if (!scope.IsBuilt()) return;
    const auto& container = scope.GetContainer();
    // Kept in a field, unlike the services below that are only subscribed to, because AfterFrame
    // reads the time from it.
    _weather = container->TryResolve<game::WeatherSystem>();
    if (_weather)
        _subscriptions.push_back(_weather->OnDayChangedEvent.Connect(this, &GameReport::OnDayChanged));
    if (auto wallet = container->TryResolve<game::IWalletService>()) {
        _subscriptions.push_back(wallet->OnAmountChangedEvent().Connect(this, &GameReport::OnWalletChanged));
        // The starting amount gives later wallet lines something to be compared with.
        Line() << "wallet " << wallet->GetAmount() << '\n';
    }
    // ShowPlayer polls these two each frame. Without the player it writes nothing; without the
    // camera it still writes the place, but no facing.
    _player = container->TryResolve<game::ILocalPlayer>();
    _camera = FindView<game::KPlayerCamera>(*container);
    if (auto mission = container->TryResolve<game::MissionSystem>()) {
        _subscriptions.push_back(mission->OnMissionDayStateEvent.Connect(this, &GameReport::OnMissionDay));
        // The game may have started while the scope was built, before anyone could listen.
        const game::MissionModel& model = mission->GetModel();
        // Day 0 writes no line. For a later day the event is built from the model, so a day
        // already under way gets the same line as one announced by the event.
        if (model.day > 0) OnMissionDay({model.day, model.quota, model.profit, model.left});
    }
    if (auto storage = container->TryResolve<game::SingleStorageService>())
        _subscriptions.push_back(storage->OnStorageSavedEvent.Connect(this, &GameReport::OnSaved));
    // Each of the four registers is handled in two steps: first the units already in it, then a
    // subscription for those that register later. Leaving out either step would lose a part of the
    // units.
    if (auto units = container->TryResolve<game::UnitService>()) {
        const auto& interactables = units->GetInteractables();
        for (const auto& [view, presenter] : interactables->GetPresenters()) FollowDoor(presenter);
        _subscriptions.push_back(
            interactables->OnUnitRegisteredEvent.Connect(this, &GameReport::OnInteractableRegistered));
        const auto& players = units->GetPlayers();
        // The key of each pair is not needed here: a player's view is asked of the presenter when
        // a hit is written.
        for (const auto& [view, presenter] : players->GetPresenters()) FollowPlayer(presenter);
        _subscriptions.push_back(players->OnUnitRegisteredEvent.Connect(
            [this](game::UnitView&, const std::shared_ptr<game::PlayerPresenter>& presenter) {
                FollowPlayer(presenter);
            }));
        const auto& monsters = units->GetMonsters();
        // FollowMonster takes the view by reference, so a presenter that has none at this moment
        // is passed over.
        for (const auto& [view, presenter] : monsters->GetPresenters())
            if (game::UnitView* unit = presenter->GetView()) FollowMonster(*unit, presenter);
        _subscriptions.push_back(monsters->OnUnitRegisteredEvent.Connect(this, &GameReport::FollowMonster));
        const auto& items = units->GetItems();
        // Items that are already there are only checked for flashlights. The line that tells where
        // an item turned up comes from OnItemRegistered alone, so the scene's initial items don't
        // fill the log.
        for (const auto& [view, presenter] : items->GetPresenters()) FollowFlashlight(presenter);
        _subscriptions.push_back(items->OnUnitRegisteredEvent.Connect(this, &GameReport::OnItemRegistered));
    }
    if (auto mission = container->TryResolve<game::MissionSystem>()) {
        _subscriptions.push_back(
            mission->OnMissionPauseEvent.Connect([this] { Line() << "mission pauses the monsters\n"; }));
        _subscriptions.push_back(
            mission->OnMissionResumeEvent.Connect([this] { Line() << "mission resumes the monsters\n"; }));
    }
    if (auto station = container->TryResolve<game::StationFeature>()) {
        game::DoorState& doors = station->GetDoorState();
        Line() << "station doors " << (doors.IsClosed() ? "closed" : "open") << ", energy "
               << game::LnFormat::Percents(doors.GetEnergy()) << '\n';
        // Takes the step of the energy just printed, so the first energy event within the same ten
        // writes no second line. The formula must stay the same as in OnStationEnergy.
        _stationEnergyStep = (engine::Mathf::CeilToInt(doors.GetEnergy()) + 9) / 10;
        _subscriptions.push_back(
            doors.OnCloseDoorEvent.Connect([this] { Line() << "station doors close\n"; }));
        _subscriptions.push_back(doors.OnOpenDoorEvent.Connect([this] { Line() << "station doors open\n"; }));
        _subscriptions.push_back(doors.OnEnergyChangedEvent.Connect(this, &GameReport::OnStationEnergy));
    }
    if (auto facade = container->TryResolve<game::IPlayerFacade>()) {
        // Each of these handlers hands ShowStat the field that remembers its own stat, so a change
        // in one never hides or forces a line of another.
        _subscriptions.push_back(facade->OnHealthChangedEvent().Connect(
            [this](game::IStats<float>& stat) { ShowStat("health", stat, _health); }));
        _subscriptions.push_back(facade->OnOxygenChangedEvent().Connect(
            [this](game::IStats<float>& stat) { ShowStat("oxygen", stat, _oxygen); }));
        _subscriptions.push_back(facade->OnStaminaChangedEvent().Connect(
            [this](game::IStats<float>& stat) { ShowStat("stamina", stat, _stamina); }));
        // The initialized and changed events share _energy, so a change that follows with the same
        // whole number is not written again.
        _subscriptions.push_back(facade->OnEnergyStatsInitializedEvent().Connect(
            [this](game::IStats<float>& stat) { ShowStat("energy", stat, _energy); }));
        _subscriptions.push_back(facade->OnEnergyStatsChangedEvent().Connect(
            [this](game::IStats<float>& stat) { ShowStat("energy", stat, _energy); }));
        // Forgets the shown number, so the next item's energy gets a line even when it equals that
        // of the item before.
        _subscriptions.push_back(facade->OnEnergyStatsDisposedEvent().Connect([this] { _energy = -1; }));
        _subscriptions.push_back(facade->OnItemAddedEvent().Connect(
            [this](const std::shared_ptr<game::ItemModel>& item) { OnItem("takes", item); }));
        _subscriptions.push_back(facade->OnItemRemovedEvent().Connect(
            [this](const std::shared_ptr<game::ItemModel>& item) { OnItem("lets go of", item); }));
        _subscriptions.push_back(facade->OnDeadEvent().Connect([this] { Line() << "player dies\n"; }));
        _subscriptions.push_back(facade->OnAliveEvent().Connect([this] { Line() << "player revives\n"; }));
    }
    if (auto scanner = container->TryResolve<game::ScannerFeature>()) {
        _subscriptions.push_back(scanner->OnScanEvent.Connect(this, &GameReport::OnScan));
        _subscriptions.push_back(scanner->OnScannedEvent.Connect(this, &GameReport::OnScanned));
    }
    AttachTerminal(*container);
    AttachBanners(*container);
    // The view is kept because ShowFired compares what is active each frame with the two flags set
    // here.
    if ((_fired = FindView<game::FiredView>(*container))) {
        // What shows from the start is the scene's look, not a change.
        const engine::Transform* ship = _fired->SpaceShip();
        const game::FiredBeamView* beam = _fired->BeamView();
        _shipShown = ship && ship->GetGameObject().ActiveInHierarchy();
        _beamShown = beam && beam->GetGameObject().ActiveInHierarchy();
    }
    // The HUD report has its own attachment to the same container, which Detach must end along
    // with the rest.
    _hud.Attach(*container);
}

// Runs for items registered after Attach; the place is where the view stands at that moment.
void GameReport::OnItemRegistered(game::UnitView& view,
                                  const std::shared_ptr<game::ItemPresenter>& presenter) {
    // Where a new thing turns up: spawned loot, a bought flashlight by the terminal.
    const engine::Vector3 at = view.GetTransform().GetPosition();
    Line() << "item '" << view.GetName() << "' at (" << engine::FormatFloat(at.x, 1) << ", "
           << engine::FormatFloat(at.y, 1) << ", " << engine::FormatFloat(at.z, 1) << ")\n";
    FollowFlashlight(presenter);
}

// Items of other kinds fail the cast and are left alone. The two subscriptions stay in the list
// until Detach, even if the item leaves the game earlier.
void GameReport::FollowFlashlight(const std::shared_ptr<game::ItemPresenter>& presenter) {
    auto flashlight = std::dynamic_pointer_cast<game::FlashlightPresenter>(presenter);
    if (!flashlight) return;
    _subscriptions.push_back(flashlight->OnEnabled.Connect(
        [this](game::FlashlightPresenter& f) { OnFlashlightSwitched(f, true); }));
    _subscriptions.push_back(flashlight->OnDisabled.Connect(
        [this](game::FlashlightPresenter& f) { OnFlashlightSwitched(f, false); }));
}

// A presenter without a view still gets its line, with a question mark for the name.
void GameReport::OnFlashlightSwitched(game::FlashlightPresenter& flashlight, bool on) {
    const game::UnitView* view = flashlight.GetView();
    Line() << "flashlight '" << (view ? view->GetName() : std::string("?")) << "' " << (on ? "on" : "off")
           << '\n';
}

// `what` is the verb phrase put between "player" and the item's type id. A null item writes
// nothing.
void GameReport::OnItem(const char* what, const std::shared_ptr<game::ItemModel>& item) {
    if (!item) return;
    Line() << "player " << what << ' ' << item->typeId << '\n';
}

void GameReport::AttachBanners(engine::di::Container& container) {
    const auto banners = FindView<game::UIMissionSystemView>(container);
    if (!banners) return;
    // Pairs each banner's runnable with a whole line, line end included. The handlers keep only
    // the text pointer, which stays valid after this array is gone because it points to a string
    // literal; a text built at run time would not do here.
    const std::pair<game::AbstractRunnable*, const char*> shown[] = {
        {banners->ShowDayRunnable(), "banner: day\n"},
        {banners->ShowFiredRunnable(), "banner: fired\n"},
        {banners->ShowCompleteRunnable(), "banner: mission complete\n"},
        {banners->HideCompleteRunnable(), "banner: mission complete goes\n"}};
    for (const auto& [runnable, text] : shown)
        if (runnable)
            _subscriptions.push_back(runnable->Events().onStarted.Connect([this, text] { Line() << text; }));
}

// Polls instead of listening, and writes only when the active state differs from the flag of the
// last frame.
void GameReport::ShowFired() {
    // The shared pointer keeps the view object itself alive but not its place in the scene, so a
    // destroyed view has to be tested for separately.
    if (!_fired || _fired->IsDestroyed()) return;
    const engine::Transform* ship = _fired->SpaceShip();
    const game::FiredBeamView* beam = _fired->BeamView();
    // Being active in the hierarchy takes the parents into account too: an object switched on
    // under a parent that is off doesn't count as shown.
    const bool shipShown = ship && ship->GetGameObject().ActiveInHierarchy();
    const bool beamShown = beam && beam->GetGameObject().ActiveInHierarchy();
    if (shipShown != _shipShown) {
        _shipShown = shipShown;
        // With no ship, shipShown is false, so this fallback can only be reached for the "is gone"
        // line, which then gives the origin.
        const engine::Vector3 at = ship ? ship->GetPosition() : engine::Vector3(0.0f);
        Line() << "fired: the ship " << (shipShown ? "appears" : "is gone") << " at ("
               << engine::FormatFloat(at.x, 1) << ", " << engine::FormatFloat(at.y, 1) << ", "
               << engine::FormatFloat(at.z, 1) << ")\n";
    }
    if (beamShown != _beamShown) {
        _beamShown = beamShown;
        // The line stays open: the ship's place is added only when the beam fires, and the line
        // end follows in both cases.
        Line() << "fired: the beam " << (beamShown ? "fires" : "goes");
        if (beamShown && ship) {
            const engine::Vector3 at = ship->GetPosition();
            _out << " from the ship at (" << engine::FormatFloat(at.x, 1) << ", "
                 << engine::FormatFloat(at.y, 1) << ", " << engine::FormatFloat(at.z, 1) << ")";
        }
        _out << '\n';
    }
}

void GameReport::OnInteractableRegistered(game::UnitView&,
                                          const std::shared_ptr<game::InteractablePresenter>& presenter) {
    FollowDoor(presenter);
}

// Takes interactables of every kind and keeps the doors, so both the loop in Attach and the
// registration handler can pass on whatever they get.
void GameReport::FollowDoor(const std::shared_ptr<game::InteractablePresenter>& presenter) {
    auto door = std::dynamic_pointer_cast<game::DoorPresenter>(presenter);
    if (!door) return;
    _subscriptions.push_back(
        door->OnOpened.Connect([this](game::DoorPresenter& d) { OnDoorSwung(d, true); }));
    _subscriptions.push_back(
        door->OnClosed.Connect([this](game::DoorPresenter& d) { OnDoorSwung(d, false); }));
}

void GameReport::OnDoorSwung(game::DoorPresenter& door, bool opened) {
    const game::UnitView* view = door.GetView();
    Line() << "door '" << (view ? view->GetName() : std::string("?")) << "' " << (opened ? "opens" : "closes")
           << '\n';
}

// The health is fetched from the player when the hit comes, not when following starts, and must
// not be null then.
void GameReport::FollowPlayer(const std::shared_ptr<game::PlayerPresenter>& presenter) {
    if (!presenter) return;
    _subscriptions.push_back(presenter->OnPlayerDamagedEvent.Connect(
        [this](game::PlayerPresenter& player, game::UnitView* attacker, float amount) {
            OnHit(player.GetView(), attacker, amount, *player.GetHealth());
        }));
}

void GameReport::FollowMonster(game::UnitView& view,
                               const std::shared_ptr<game::MonsterPresenter>& presenter) {
    if (!presenter) return;
    // The place stored here is the one printed just below, and ShowMonsters measures the first
    // step from it. The view is held as a Ref, which is read back and tested for null before each
    // use.
    _monsters.push_back({engine::Ref<game::UnitView>(&view), view.GetTransform().GetPosition()});
    Line() << "monster " << NameOf(&view) << " at ";
    WritePosition(_out, _monsters.back().at);
    _out << '\n';
    // A monster's health is looked up in its model's stats, where a player's comes from the
    // presenter; both end up in OnHit for the same form of line.
    _subscriptions.push_back(presenter->OnMonsterDamagedEvent.Connect(
        [this](game::MonsterPresenter& monster, game::UnitView* attacker, float amount) {
            OnHit(monster.GetView(), attacker, amount,
                  *game::ContainerExtensions::GetHealth(monster.GetModel()->stats));
        }));
}

// Receiver and attacker may both be null. A hit reads like "hit: 'A' by nothing for 12.5, health
// 87.5/100.0".
void GameReport::OnHit(game::UnitView* receiver, game::UnitView* attacker, float amount,
                       game::IStats<float>& health) {
    Line() << "hit: " << NameOf(receiver) << " by " << NameOf(attacker) << " for "
           << engine::FormatFloat(amount, 1) << ", health " << engine::FormatFloat(health.GetValue(), 1)
           << '/' << engine::FormatFloat(health.GetMax(), 1) << '\n';
}

void GameReport::ShowMonsters() {
    for (MonsterShown& monster : _monsters) {
        game::UnitView* view = monster.view.Get();
        // The entry of a monster that is gone stays in the list until Detach and is skipped here.
        if (!view) continue;
        const engine::Vector3 at = view->GetTransform().GetPosition();
        // Measured from the last printed place, not from the last frame, so slow steps add up: at
        // 0.05 m a frame a straight walk gives a line about every 40 frames. Pacing within two
        // metres of that place gives none.
        if (engine::vec::Distance(at, monster.at) < kMonsterStep) continue;
        monster.at = at;
        Line() << "monster " << NameOf(view) << " at ";
        WritePosition(_out, at);
        _out << '\n';
    }
}

void GameReport::OnStationEnergy(float energy) {
    // In tens of what the station's text shows.
    const int32_t step = (engine::Mathf::CeilToInt(energy) + 9) / 10;
    // Rounds up to whole tens: 41 gives (41 + 9) / 10 = 5 and 40 gives 4, so a falling energy is
    // written on reaching 40, not just below it. Step 0 is left for an energy that has run out, as
    // even 0.5 rounds up to 1 and gives step 1.
    if (step == _stationEnergyStep) return;
    _stationEnergyStep = step;
    Line() << "station energy " << game::LnFormat::Percents(energy) << '\n';
}

// The menu, items, upgrades and alert are resolved one by one, so a missing one leaves the lines
// of the others in place.
void GameReport::AttachTerminal(engine::di::Container& container) {
    if (auto menu = container.TryResolve<game::TerminalPresenter>()) {
        _subscriptions.push_back(
            menu->OnShowMainEvent.Connect([this] { Line() << "terminal: main screen\n"; }));
        _subscriptions.push_back(menu->OnShowItemsEvent.Connect([this] { Line() << "terminal: items\n"; }));
        _subscriptions.push_back(
            menu->OnShowUpgradesEvent.Connect([this] { Line() << "terminal: upgrades\n"; }));
    }
    if (auto items = container.TryResolve<game::TerminalItemsPresenter>())
        _subscriptions.push_back(items->OnBuyItemEvent.Connect(
            [this](const std::string& item) { Line() << "terminal: bought " << item << '\n'; }));
    if (auto upgrades = container.TryResolve<game::TerminalUpgradesPresenter>())
        _subscriptions.push_back(upgrades->OnUpgradeStatsEvent.Connect(
            [this](const std::string& stat) { Line() << "terminal: upgraded " << stat << '\n'; }));
    // The alert shows as its animation starts (a second alert while it runs only sounds).
    if (auto alert = container.TryResolve<game::TerminalAlertView>())
        if (game::AbstractRunnable* runnable = alert->showRunnable.Get())
            _subscriptions.push_back(
                runnable->Events().onStarted.Connect([this] { Line() << "terminal: alert\n"; }));
}

// Safe to call repeatedly, as each step only clears or resets. The day count and day limit are
// left out on purpose of the reset below: they belong to the whole run and carry over from scene
// to scene.
void GameReport::Detach() {
    _subscriptions.clear();
    _monsters.clear();
    _weather.reset();
    _player.reset();
    _camera.reset();
    // Forces the first player line of the next scene however near the old place it is, which is
    // why the old place, heading and pitch need no reset.
    _playerShown = false;
    // No hour of the clock is -1, so the first frame with running weather writes the present hour.
    _lastHour = -1;
    _hud.Detach();
    _stationEnergyStep = -1;
    _health = _oxygen = _stamina = _energy = -1;
    _fired.reset();
    _shipShown = _beamShown = false;
}

// The clock comes last because its checks return early; anything placed after them would be
// written only on the hour.
void GameReport::AfterFrame() {
    ShowPlayer();
    ShowMonsters();
    ShowFired();
    // Lends the HUD report the same frame prefix. The return type is spelled out because a deduced
    // one would try to copy the stream.
    _hud.AfterFrame([this]() -> std::ostream& { return Line(); });
    if (!_weather || !_weather->IsInitialized()) return;
    // Rounds down, so 13.75 is still hour 13 and the line appears as the hour begins.
    const auto hour = static_cast<int32_t>(std::floor(_weather->GetTime()));
    if (hour == _lastHour) return;
    _lastHour = hour;
    // The width holds for one value only, but the fill character stays set on the stream, so it is
    // put back to a space for later output.
    Line() << "clock " << std::setw(2) << std::setfill('0') << hour << ":00" << std::setfill(' ') << '\n';
}

void GameReport::ShowPlayer() {
    if (!_player) return;
    const engine::Vector3 at = _player->GetPosition();
    // Without a usable camera both angles keep their last shown values, so the turn comes out as
    // zero and only walking can cause a line.
    int32_t heading = _headingShown;
    int32_t pitch = _pitchShown;
    const engine::Transform* view = _camera && !_camera->IsDestroyed() ? _camera->Transform() : nullptr;
    if (view) {
        const engine::Vector3 forward = view->Forward();
        // With x before z the angle is 0 along +Z and grows towards +X. It comes out between -180
        // and 180, so looking along -X gives -90, which the next step turns into 270.
        heading =
            engine::Mathf::RoundToInt(engine::Mathf::Atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg);
        if (heading < 0) heading += 360;
        // The sign is turned because forward.y is positive when looking up. The clamp keeps a
        // rounding error such as 1.0000001 from making the arcsine NaN.
        pitch = engine::Mathf::RoundToInt(-engine::Mathf::Asin(engine::Mathf::Clamp(forward.y, -1.0f, 1.0f)) *
                                          engine::Mathf::Rad2Deg);
    }
    // The shorter way round counts: from 350 to 5 the difference is 345, and 360 - 345 = 15 is
    // just enough for a line. Without this, a turn from 359 to 0 would pass for a large one.
    const int32_t turned = std::abs(heading - _headingShown) % 360;
    const bool looked = std::min(turned, 360 - turned) >= 15 || std::abs(pitch - _pitchShown) >= 15;
    // Place and angles are compared with the last written line, so small moves add up over frames.
    // When either is due, all are stored together, and both start again from the new line.
    if (_playerShown && engine::vec::Distance(at, _playerShownAt) < 1.0f && !looked) return;
    _playerShown = true;
    _playerShownAt = at;
    _headingShown = heading;
    _pitchShown = pitch;
    Line() << "player at (" << engine::FormatFloat(at.x, 1) << ", " << engine::FormatFloat(at.y, 1) << ", "
           << engine::FormatFloat(at.z, 1) << ")";
    if (view) {
        _out << " facing " << heading;
        // A pitch of less than 5 degrees either way counts as level and is left out.
        if (pitch >= 5) _out << ", looking down " << pitch;
        if (pitch <= -5) _out << ", looking up " << -pitch;
    }
    _out << '\n';
}

void GameReport::OnDayChanged() {
    // Counted before the line is written, so the first change reads 1. The same count is what
    // DayChanges() returns for the run's day limit.
    ++_dayChanges;
    Line() << "day changed (" << _dayChanges;
    if (_dayLimit > 0) _out << " of " << _dayLimit;
    _out << ")\n";
}

void GameReport::OnWalletChanged(int32_t amount) { Line() << "wallet " << amount << '\n'; }

void GameReport::OnMissionDay(game::MissionDayStateEvent state) {
    Line() << "day " << state.Day << ": quota " << state.Quota << ", profit " << state.Profit
           << ", days left " << state.DaysLeft << '\n';
}

void GameReport::OnSaved(const game::PersistentData& data) {
    // A save without a wallet amount is shown as 0.
    const int32_t wallet = data.wallet.amount ? data.wallet.amount->GetValue() : 0;
    // The time is in hours: 13.5 gives 810 minutes, written as 810 / 60 = 13 and 810 % 60 = 30.
    // Rounding down keeps 13.999 at 13:59.
    const auto minutes = static_cast<int32_t>(std::floor(data.time * 60.0f));
    Line() << "saved: day " << data.mission.day << ", days left " << data.mission.left << ", profit "
           << data.mission.profit << " of " << data.mission.quota << ", wallet " << wallet << ", clock "
           << std::setw(2) << std::setfill('0') << minutes / 60 << ':' << std::setw(2) << minutes % 60
           << std::setfill(' ') << '\n';
}

// `shown` refers to the caller's field and is updated here. Rounding up means 57.9 and 57.1 both
// show as 58 and give one line, and 0.2 still shows as 1. A change of the maximum alone writes
// nothing.
void GameReport::ShowStat(const char* name, game::IStats<float>& stat, int32_t& shown) {
    const int32_t value = engine::Mathf::CeilToInt(stat.GetValue());
    if (value == shown) return;
    shown = value;
    Line() << name << ' ' << value << '/' << engine::Mathf::CeilToInt(stat.GetMax()) << '\n';
}

void GameReport::OnScan(const engine::Vector3& at) {
    Line() << "scan from (" << engine::FormatFloat(at.x, 1) << ", " << engine::FormatFloat(at.y, 1) << ", "
           << engine::FormatFloat(at.z, 1) << ")\n";
}

// Gives the target's own place, read as the event arrives, not the point the scan came from.
void GameReport::OnScanned(engine::Transform& target) {
    const engine::Vector3 at = target.GetPosition();
    Line() << "scan outlines " << target.GetGameObject().GetName() << " at (" << engine::FormatFloat(at.x, 1)
           << ", " << engine::FormatFloat(at.y, 1) << ", " << engine::FormatFloat(at.z, 1) << ")\n";
}

}  // namespace app
