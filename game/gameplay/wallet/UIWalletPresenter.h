#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/gameplay/wallet/IWalletService.h"
#include "game/gameplay/wallet/UIWalletView.h"

namespace game {

// Writes the money into the HUD on every change. It writes nothing at first: the scene's own
// text stands until the amount first changes.
class UIWalletPresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<UIWalletView, IWalletService>;

    UIWalletPresenter(std::shared_ptr<UIWalletView> view, std::shared_ptr<IWalletService> service);

    void Dispose() override { _amountChanged.Reset(); }

private:
    void OnAmountChanged(int32_t amount);

    std::shared_ptr<UIWalletView> _view;
    std::shared_ptr<IWalletService> _service;
    engine::Subscription _amountChanged;
};

}  // namespace game
