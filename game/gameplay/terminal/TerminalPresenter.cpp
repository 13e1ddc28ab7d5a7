/*
 * Drives the terminal's main screen and passes navigation on to the items and upgrades presenters.
 * Button clicks arrive through connections made in the constructor, each button having one for the
 * sound and one for its action. The wallet's change event feeds the balance text directly, whether
 * or not the screen is open. Opening the screen or a page also raises an event, after the
 * presenter has done its own work.
 */
#include "game/gameplay/terminal/TerminalPresenter.h"

#include <utility>

#include "game/core/localization/LnFormat.h"

namespace game {

TerminalPresenter::TerminalPresenter(std::shared_ptr<TerminalView> view,
                                     std::shared_ptr<TerminalUpgradesPresenter> upgrades,
                                     std::shared_ptr<TerminalItemsPresenter> items,
                                     std::shared_ptr<IWalletService> walletService,
                                     std::shared_ptr<ReactionsService> reactions,
                                     std::shared_ptr<TerminalFeatureData> data)
    : _view(std::move(view)),
      _upgradesPresenter(std::move(upgrades)),
      _itemsPresenter(std::move(items)),
      _walletService(std::move(walletService)),
      _reactions(std::move(reactions)),
      _data(std::move(data)) {
    // The click sound before the action, on every button.
    if (engine::ui::Button* quit = _view->QuitButton()) {
        _subscriptions.push_back(quit->OnClick.Connect(this, &TerminalPresenter::OnClickReaction));
        _subscriptions.push_back(quit->OnClick.Connect(this, &TerminalPresenter::Hide));
    }
    if (engine::ui::Button* itemsButton = _view->ItemsButton()) {
        _subscriptions.push_back(itemsButton->OnClick.Connect(this, &TerminalPresenter::OnClickReaction));
        _subscriptions.push_back(itemsButton->OnClick.Connect(this, &TerminalPresenter::ShowItems));
    }
    if (engine::ui::Button* upgradesButton = _view->UpgradesButton()) {
        _subscriptions.push_back(upgradesButton->OnClick.Connect(this, &TerminalPresenter::OnClickReaction));
        _subscriptions.push_back(upgradesButton->OnClick.Connect(this, &TerminalPresenter::ShowUpgrades));
    }
    // Connected for the presenter's whole life rather than from Show to Hide, so the text also
    // follows changes made while the terminal is closed.
    _subscriptions.push_back(
        _walletService->OnAmountChangedEvent().Connect(this, &TerminalPresenter::OnWalletAmountChanged));
}

void TerminalPresenter::Show() {
    // The current amount is written straight away through the same handler, since the wallet may
    // not have changed after this presenter connected and no event would then have filled in the
    // text.
    OnWalletAmountChanged(_walletService->GetAmount());
    _reactions->React(_data->loginReaction);
    if (!_view->IsDestroyed()) _view->Show();
    OnShowMainEvent.Raise();
}

void TerminalPresenter::Hide() {
    // The pages are closed along with the main screen; otherwise a page left open would still be
    // active the next time the terminal is shown.
    _upgradesPresenter->Hide();
    _itemsPresenter->Hide();
    if (!_view->IsDestroyed()) _view->Hide();
}

void TerminalPresenter::ShowItems() {
    // The main view is left active beneath the page, so the page's return button only has to hide
    // the page.
    _itemsPresenter->Show();
    OnShowItemsEvent.Raise();
}

void TerminalPresenter::ShowUpgrades() {
    _upgradesPresenter->Show();
    OnShowUpgradesEvent.Raise();
}

void TerminalPresenter::OnWalletAmountChanged(int32_t amount) {
    // The balance text is optional: without one the amount is dropped and nothing else is
    // affected.
    if (engine::ui::Text* balance = _view->BalanceText()) balance->SetText(LnFormat::Income(amount));
}

void TerminalPresenter::OnClickReaction() { _reactions->React(_data->clickReaction); }

}  // namespace game
