#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/gameplay/energy/IEnergyService.h"
#include "game/gameplay/flow/PersistentData.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/scope/GameplayPresenter.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/terminal/TerminalItemsPresenter.h"
#include "game/gameplay/terminal/TerminalUpgradesPresenter.h"
#include "game/gameplay/wallet/IWalletService.h"
#include "game/gameplay/weather/WeatherSystem.h"

namespace game {

class PlayerPresenter;

// Decides whether the single-player run continues from the stored record or starts anew, and
// stores the record again at every event that matters (death, revival, mission progress,
// restart, a terminal purchase or upgrade). The game starts when the later of the load answer and the local
// player arrives.
class SingleGameFlowService : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<IPlayerFacade, IEnergyServiceData, MissionSystem, IWalletServiceData,
                                      TerminalItemsPresenter, TerminalUpgradesPresenter, WeatherSystem,
                                      ProgressionService, GameplayPresenter, SingleStorageService>;

    SingleGameFlowService(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<IEnergyServiceData> energy,
                          std::shared_ptr<MissionSystem> mission, std::shared_ptr<IWalletServiceData> wallet,
                          std::shared_ptr<TerminalItemsPresenter> terminalItems,
                          std::shared_ptr<TerminalUpgradesPresenter> terminalUpgrades,
                          std::shared_ptr<WeatherSystem> weather,
                          std::shared_ptr<ProgressionService> progression,
                          std::shared_ptr<GameplayPresenter> gameplay,
                          std::shared_ptr<SingleStorageService> storage);

    void Load();
    // Nothing while the game is loading or starting: saves asked for then are dropped.
    void Save();
    void Dispose() override;

private:
    void OnLocalPlayerInitialized(const std::shared_ptr<PlayerPresenter>& presenter);
    void TryStartGame();
    void OnEmptyLoaded();
    void OnDataLoaded(const PersistentData& data);
    void ContinueGame();
    void StartNewGame();
    void OnBuyItemSave(const std::string&) { Save(); }
    void OnUpgradeStatsSave(const std::string&) { Save(); }

    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<IEnergyServiceData> _energy;
    std::shared_ptr<MissionSystem> _mission;
    std::shared_ptr<IWalletServiceData> _wallet;
    std::shared_ptr<TerminalItemsPresenter> _terminalItems;
    std::shared_ptr<TerminalUpgradesPresenter> _terminalUpgrades;
    std::shared_ptr<WeatherSystem> _weather;
    // Its loaded flag lets the loot spawner run.
    std::shared_ptr<ProgressionService> _progression;
    std::shared_ptr<GameplayPresenter> _gameplay;
    std::shared_ptr<SingleStorageService> _storage;
    std::shared_ptr<PlayerPresenter> _playerPresenter;
    bool _loading = false;
    bool _isNewGame = false;
    bool _isContinueGame = false;
    std::optional<PersistentData> _data;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
