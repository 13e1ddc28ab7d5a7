/*
 * Passes each wallet change, formatted as income, to the HUD text.
 */
#include "game/gameplay/wallet/UIWalletPresenter.h"

#include "game/core/localization/LnFormat.h"

namespace game {

UIWalletPresenter::UIWalletPresenter(std::shared_ptr<UIWalletView> view,
                                     std::shared_ptr<IWalletService> service)
    : _view(std::move(view)), _service(std::move(service)) {
    _amountChanged = _service->OnAmountChangedEvent().Connect(this, &UIWalletPresenter::OnAmountChanged);
}

void UIWalletPresenter::OnAmountChanged(int32_t amount) {
    // The held pointer does not keep the scene object alive, so the view may already be destroyed
    // when the amount changes.
    if (_view->IsDestroyed()) return;
    if (auto* text = _view->Amount()) text->SetText(LnFormat::Income(amount));
}

}  // namespace game
