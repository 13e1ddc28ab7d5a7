/*
 * Starts the single-player run once two things have arrived in either order, the storage's answer
 * and the local player, and afterwards writes snapshots of the run back to storage. The load
 * handlers and the player handler each note what they received and then call TryStartGame, which
 * acts when both are there. The _loading flag divides the two phases: while it is set a start is
 * possible and saves are dropped, and once it is cleared the reverse holds.
 */
#include "game/gameplay/flow/SingleGameFlowService.h"

#include <utility>

#include "game/core/presenters/PlayerPresenter.h"

namespace game {

SingleGameFlowService::SingleGameFlowService(
    std::shared_ptr<IPlayerFacade> player, std::shared_ptr<IEnergyServiceData> energy,
    std::shared_ptr<MissionSystem> mission, std::shared_ptr<IWalletServiceData> wallet,
    std::shared_ptr<TerminalItemsPresenter> terminalItems,
    std::shared_ptr<TerminalUpgradesPresenter> terminalUpgrades, std::shared_ptr<WeatherSystem> weather,
    std::shared_ptr<ProgressionService> progression, std::shared_ptr<GameplayPresenter> gameplay,
    std::shared_ptr<SingleStorageService> storage)
    : _player(std::move(player)),
      _energy(std::move(energy)),
      _mission(std::move(mission)),
      _wallet(std::move(wallet)),
      _terminalItems(std::move(terminalItems)),
      _terminalUpgrades(std::move(terminalUpgrades)),
      _weather(std::move(weather)),
      _progression(std::move(progression)),
      _gameplay(std::move(gameplay)),
      _storage(std::move(storage)) {
    // The storage handlers must be connected before Load at the end of the constructor, because
    // the storage raises its answer inside that call.
    _subscriptions.push_back(
        _storage->OnStorageDataLoadedEvent.Connect(this, &SingleGameFlowService::OnDataLoaded));
    _subscriptions.push_back(
        _storage->OnStorageEmptyLoadedEvent.Connect(this, &SingleGameFlowService::OnEmptyLoaded));
    _subscriptions.push_back(
        _terminalItems->OnBuyItemEvent.Connect(this, &SingleGameFlowService::OnBuyItemSave));
    _subscriptions.push_back(
        _terminalUpgrades->OnUpgradeStatsEvent.Connect(this, &SingleGameFlowService::OnUpgradeStatsSave));
    _subscriptions.push_back(_player->OnDeadEvent().Connect(this, &SingleGameFlowService::Save));
    _subscriptions.push_back(_player->OnAliveEvent().Connect(this, &SingleGameFlowService::Save));
    _subscriptions.push_back(_mission->OnMissionSaveEvent.Connect(this, &SingleGameFlowService::Save));
    _subscriptions.push_back(_gameplay->OnRestartEvent.Connect(this, &SingleGameFlowService::Save));
    // The player may exist already, in which case the event below may not come for it; this covers
    // that order.
    _playerPresenter = _player->GetPlayerPresenter();
    _subscriptions.push_back(_player->OnPlayerPresenterInitializedEvent().Connect(
        this, &SingleGameFlowService::OnLocalPlayerInitialized));
    // With the player present, the whole start runs inside this call, so the members must be set
    // up by now.
    Load();
}

void SingleGameFlowService::Load() {
    // The state is reset before the storage is asked, since the answer arrives before
    // _storage->Load returns and would otherwise be wiped.
    _loading = true;
    _isNewGame = false;
    _isContinueGame = false;
    _data.reset();
    _storage->Load();
}

void SingleGameFlowService::OnDataLoaded(const PersistentData& data) {
    _isContinueGame = true;
    // Copied, because the record may have to wait here for the player long after the event has
    // ended.
    _data = data;
    TryStartGame();
}

void SingleGameFlowService::OnEmptyLoaded() {
    _isNewGame = true;
    _data.reset();
    TryStartGame();
}

void SingleGameFlowService::OnLocalPlayerInitialized(const std::shared_ptr<PlayerPresenter>& presenter) {
    // A presenter that arrives after the start still replaces the old one, so later saves read the
    // new player; TryStartGame then returns at once.
    _playerPresenter = presenter;
    TryStartGame();
}

void SingleGameFlowService::TryStartGame() {
    if (!_loading || !_playerPresenter) return;
    const bool continueGame = _isContinueGame;
    const bool newGame = _isNewGame;
    if (!continueGame && !newGame) return;  // the load has not answered yet
    // Cleared first: a start that calls back in here (through the events it raises) starts
    // nothing a second time.
    _isContinueGame = false;
    _isNewGame = false;
    if (continueGame) {
        ContinueGame();
        if (newGame) StartNewGame();
    } else {
        StartNewGame();
    }
    // Cleared only after the start, so that events raised while stats are being restored cannot
    // store a half-restored run.
    _loading = false;
}

// Relies on _data, which OnDataLoaded fills before it tries to start. Parts the record lacks are
// skipped and keep their present values, while the mission and the time are always handed on.
void SingleGameFlowService::ContinueGame() {
    const PersistentData& data = *_data;
    if (data.wallet.amount) _wallet->SetData(data.wallet);
    if (data.energy.amount) _energy->SetData(data.energy);
    if (data.player) _playerPresenter->SetData(*data.player);
    _mission->StartGame(1, data.mission);
    _weather->StartGame(data.time);
    _progression->StartGame();
}

void SingleGameFlowService::StartNewGame() {
    _mission->StartGame(1);
    _weather->StartGame();
    _progression->StartGame();
}

void SingleGameFlowService::Save() {
    if (_loading || !_playerPresenter) return;
    PersistentData data;
    data.time = _weather->GetTime();
    // The model is shared with the running game, not frozen; the storage turns it into text before
    // its Save returns.
    data.player = _playerPresenter->GetModel();
    data.energy = _energy->GetData();
    data.wallet = _wallet->GetData();
    data.mission = _mission->GetModel();
    _storage->Save(data);
}

void SingleGameFlowService::Dispose() {
    _subscriptions.clear();
    // With no presenter, a Save that comes after Dispose returns without writing.
    _playerPresenter.reset();
}

}  // namespace game
