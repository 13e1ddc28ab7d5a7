/*
 * Forces late states of a run by writing straight to the services that hold them. Inject resolves
 * the game service, the player facade and the weather system, and Construct keeps them for
 * MissionFire and KillPlayer, which refuse to run until all three are there. The two network
 * operations work only on the object passed in, so they need no injection and turn exceptions into
 * log entries.
 */
#include "game/debug/TestMultiplayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/net/NetworkObject.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/weather/WeatherSystem.h"

namespace Test::Scripts {

namespace {
// Half an hour before midnight, in the clock's hours.
constexpr float kFireTime = 23.5f;
}  // namespace

void TestMultiplayer::Inject(engine::di::IObjectResolver& resolver) {
    Construct(resolver.Resolve<game::GameService>(), resolver.Resolve<game::IPlayerFacade>(),
              resolver.Resolve<game::WeatherSystem>());
}

void TestMultiplayer::Construct(std::shared_ptr<game::GameService> gameService,
                                std::shared_ptr<game::IPlayerFacade> player,
                                std::shared_ptr<game::WeatherSystem> weather) {
    _gameService = std::move(gameService);
    _player = std::move(player);
    _weather = std::move(weather);
}

bool TestMultiplayer::IsInjected(const char* operation) const {
    if (_gameService && _player && _weather) return true;
    engine::Log::Warning(std::string("[TestMultiplayer] ") + operation +
                         " does nothing: no scope injected '" + GetName() + "'");
    return false;
}

void TestMultiplayer::MissionFire() {
    if (!IsInjected("MissionFire")) return;
    // The day count is lowered before the clock moves, so anything that reacts to the new time
    // already finds one day left.
    _gameService->GetMissionLeft()->Set(1);
    _weather->SetTime(kFireTime);
}

void TestMultiplayer::KillPlayer() {
    if (!IsInjected("KillPlayer")) return;
    const auto presenter = _player->GetPlayerPresenter();
    // GameOver has to precede Kill: it takes away the means of reviving, so the death that follows
    // is final. Before the player has a presenter, the call does nothing.
    if (!presenter) return;
    presenter->GameOver();
    presenter->Kill();
}

void TestMultiplayer::ShowNetworkObject(engine::net::NetworkObject& object, engine::net::ClientId clientId) {
    try {
        object.NetworkShow(clientId);
    } catch (...) {
        // The exception stops here, so a refused request leaves the caller running; the entry
        // names both the object and the client.
        engine::LogCurrentException("[TestMultiplayer] Showing '" + object.GetName() + "' to client " +
                                    std::to_string(clientId));
    }
}

void TestMultiplayer::HideNetworkObject(engine::net::NetworkObject& object, engine::net::ClientId clientId) {
    try {
        object.NetworkHide(clientId);
    } catch (...) {
        engine::LogCurrentException("[TestMultiplayer] Hiding '" + object.GetName() + "' from client " +
                                    std::to_string(clientId));
    }
}

}  // namespace Test::Scripts
