#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "game/gameplay/wallet/WalletModel.h"

namespace game {

// The crew's money as buyers and sellers see it.
class IWalletService {
public:
    virtual ~IWalletService() = default;

    // Raised with the new amount on every change.
    virtual engine::Event<int32_t>& OnAmountChangedEvent() = 0;
    virtual bool HasAmount(int32_t value) const = 0;
    virtual int32_t GetAmount() const = 0;
    virtual void Increment(int32_t value) = 0;
    virtual void Decrement(int32_t value) = 0;
};

// How the wallet is saved and restored.
class IWalletServiceData {
public:
    virtual ~IWalletServiceData() = default;

    virtual void SetData(const WalletModel& model) = 0;
    // The live stat itself, not a copy.
    virtual WalletModel GetData() const = 0;
};

// Emptied when a run is lost.
class IWalletServiceReset {
public:
    virtual ~IWalletServiceReset() = default;

    virtual void Reset() = 0;
};

}  // namespace game
