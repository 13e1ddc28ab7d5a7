#pragma once

#include <memory>

#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/net/NetTypes.h"
#include "engine/scene/Component.h"

namespace engine::net {
class NetworkObject;
}

namespace game {
class GameService;
class IPlayerFacade;
class WeatherSystem;
}  // namespace game

namespace Test::Scripts {

// Operations a developer triggers by hand to reach the ends of a run quickly: the crew fired at
// the coming midnight, the local player dead with nothing left to revive with, and a networked
// object shown to or hidden from one client. They change the game's state directly and do
// nothing until a scope has injected the object that carries this component.
class TestMultiplayer : public engine::Component, public engine::di::IInjectable {
public:
    ENGINE_FIELDS(TestMultiplayer)

    void Inject(engine::di::IObjectResolver& resolver) override;
    void Construct(std::shared_ptr<game::GameService> gameService,
                   std::shared_ptr<game::IPlayerFacade> player, std::shared_ptr<game::WeatherSystem> weather);

    // One day left and the clock at 23:30, so the day runs out at the coming midnight.
    void MissionFire();
    // Lives and adrenaline to 0, then damage as large as the maximum health.
    void KillPlayer();
    // Host only: spawns the object for that client / removes it there. Refusals (not the host,
    // an object not spawned) are logged.
    void ShowNetworkObject(engine::net::NetworkObject& object, engine::net::ClientId clientId);
    void HideNetworkObject(engine::net::NetworkObject& object, engine::net::ClientId clientId);

private:
    bool IsInjected(const char* operation) const;

    std::shared_ptr<game::GameService> _gameService;
    std::shared_ptr<game::IPlayerFacade> _player;
    std::shared_ptr<game::WeatherSystem> _weather;
};

}  // namespace Test::Scripts
