/*
 * Relays changes of the game's wallet stat as amount events.
 */
#include "game/gameplay/wallet/WalletService.h"

namespace game {

WalletService::WalletService(std::shared_ptr<GameService> gameService) : _amount(gameService->GetWallet()) {
    _changed = _amount->OnChangedEvent.Connect(this, &WalletService::OnAmountChanged);
}

void WalletService::SetData(const WalletModel& model) {
    // Copies the value into the live stat, so the constructor's connection stays valid.
    if (model.amount) _amount->Set(model.amount->GetValue());
}

void WalletService::OnAmountChanged(IStats<int32_t>& stat) { _onAmountChangedEvent.Raise(stat.GetValue()); }

}  // namespace game
