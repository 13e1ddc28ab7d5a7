#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/wallet/IWalletService.h"

namespace game {

// The crew's money: the game-level "wallet" stat, clamped to 0..largest int by the stat
// itself (sums saturate, so a sale never wraps the wallet round).
class WalletService final : public IWalletService,
                            public IWalletServiceData,
                            public IWalletServiceReset,
                            public engine::IDisposable {
public:
    using Inject = engine::di::Inject<GameService>;

    explicit WalletService(std::shared_ptr<GameService> gameService);

    engine::Event<int32_t>& OnAmountChangedEvent() override { return _onAmountChangedEvent; }
    bool HasAmount(int32_t value) const override { return GetAmount() >= value; }
    int32_t GetAmount() const override { return _amount->GetValue(); }
    void Increment(int32_t value) override { _amount->Increment(value); }
    void Decrement(int32_t value) override { _amount->Decrement(value); }

    // A model without a stat changes nothing.
    void SetData(const WalletModel& model) override;
    WalletModel GetData() const override { return WalletModel{_amount}; }

    void Reset() override { _amount->Set(0); }

    void Dispose() override { _changed.Reset(); }

private:
    void OnAmountChanged(IStats<int32_t>& stat);

    std::shared_ptr<IntStatsModel> _amount;
    engine::Event<int32_t> _onAmountChangedEvent;
    engine::Subscription _changed;
};

}  // namespace game
