/*
 * Runs the page that sells four goods: it turns button presses into purchases and shop state into
 * what each row displays. A buy event from a row reaches its handler, which asks the shop to take
 * the payment; a refusal shows the alert, while success plays the buy sound and raises
 * OnBuyItemEvent with the item's name. Tuna, snack and adrenaline rows are redrawn from the shop
 * on Show and again after their own purchase. The flashlight row has no such state; its purchase
 * depends on the spawner instead.
 */
#include "game/gameplay/terminal/TerminalItemsPresenter.h"

#include <utility>

#include "game/core/localization/Ln.h"
#include "game/core/localization/LnFormat.h"

namespace game {

TerminalItemsPresenter::TerminalItemsPresenter(std::shared_ptr<TerminalItemsView> view,
                                               std::shared_ptr<ReactionsService> reactions,
                                               std::shared_ptr<TerminalFeatureData> data,
                                               std::shared_ptr<TerminalAlertPresenter> alert,
                                               std::shared_ptr<ITerminalSpawner> spawner,
                                               std::shared_ptr<AdvertsService> adverts,
                                               std::shared_ptr<ShopService> shopService)
    : _view(std::move(view)),
      _reactions(std::move(reactions)),
      _data(std::move(data)),
      _alert(std::move(alert)),
      _spawner(std::move(spawner)),
      _adverts(std::move(adverts)),
      _shopService(std::move(shopService)) {
    // The row presenters must exist before the connections and InitializeItems below, which
    // dereference all four of them.
    _flashlight = std::make_shared<ShopItemPresenter>(_view->flashlight.Lock());
    _tuna = std::make_shared<ShopItemPresenter>(_view->tuna.Lock());
    _snack = std::make_shared<ShopItemPresenter>(_view->snack.Lock());
    _adrenaline = std::make_shared<ShopItemPresenter>(_view->adrenaline.Lock());
    // A page without a return button is accepted: it simply gets no click sound and no way to
    // close itself from here.
    if (engine::ui::Button* button = _view->ReturnButton()) {
        _subscriptions.push_back(button->OnClick.Connect(this, &TerminalItemsPresenter::OnClickReaction));
        _subscriptions.push_back(button->OnClick.Connect(this, &TerminalItemsPresenter::Hide));
    }
    _subscriptions.push_back(_flashlight->OnBuyEvent.Connect(this, &TerminalItemsPresenter::OnBuyFlashlight));
    _subscriptions.push_back(_tuna->OnBuyEvent.Connect(this, &TerminalItemsPresenter::OnBuyTuna));
    _subscriptions.push_back(_snack->OnBuyEvent.Connect(this, &TerminalItemsPresenter::OnBuySnack));
    _subscriptions.push_back(_adrenaline->OnBuyEvent.Connect(this, &TerminalItemsPresenter::OnBuyAdrenaline));
    InitializeItems();
}

// Called once, from the constructor. Show does not read the prices again, so they stay as they
// were when the page was built.
void TerminalItemsPresenter::InitializeItems() {
    _flashlight->SetCost(_shopService->GetFlashlightCost());
    _tuna->SetCost(_shopService->GetTunaCost());
    _snack->SetCost(_shopService->GetSnackCost());
    _adrenaline->SetCost(_shopService->GetAdrenalineCost());
}

void TerminalItemsPresenter::Show() {
    // Rows are brought up to date before the screen is switched on, so a page reopened after
    // health or adrenaline changed elsewhere does not appear with old notices.
    UpdateAdrenalineItem();
    UpdateHealthItems();
    // The shared pointer keeps the view object in memory even when its component has been
    // destroyed, hence the test before touching the screen.
    if (!_view->IsDestroyed()) _view->Show();
}

void TerminalItemsPresenter::Hide() {
    if (!_view->IsDestroyed()) _view->Hide();
}

void TerminalItemsPresenter::UpdateAdrenalineItem() {
    // Adrenaline is the advert-gated revival; without real adverts it is not for sale.
    if (!_adverts->IsProduction()) {
        _adrenaline->Hide();
        return;
    }
    _adrenaline->ShowNotice();
    const int32_t maximum = _shopService->GetMaxAdrenaline();
    // Both branches set the button state as well as the text, because the row keeps whatever the
    // previous call left. With 1 held of a maximum of 3 the row stays buyable and the notice is
    // given 1 and 3; with 3 of 3 the button is disabled and the notice is given only the 3.
    if (_shopService->IsMaxAdrenaline()) {
        _adrenaline->NonInteractable();
        _adrenaline->SetNotice(LnFormat::FullAdrenaline(static_cast<float>(maximum)));
    } else {
        _adrenaline->Interactable();
        _adrenaline->SetNotice(LnFormat::CurrentMaxIntValues(
            static_cast<float>(_shopService->GetCurrentAdrenaline()), static_cast<float>(maximum)));
    }
}

// Tuna and snack share one condition, full health, so they are switched together: buying either
// one can close both.
void TerminalItemsPresenter::UpdateHealthItems() {
    if (_shopService->IsMaxHealth()) {
        const std::string notice = Ln::Get(WordIDs::notice_health_full);
        for (ShopItemPresenter* item : {_tuna.get(), _snack.get()}) {
            item->ShowNotice();
            item->SetNotice(notice);
            item->NonInteractable();
        }
    } else {
        for (ShopItemPresenter* item : {_tuna.get(), _snack.get()}) {
            item->HideNotice();
            item->Interactable();
        }
    }
}

void TerminalItemsPresenter::OnClickReaction() { _reactions->React(_data->clickReaction); }

// The common ending of a paid purchase. Call it only after the shop has accepted, since listeners
// of OnBuyItemEvent take it as a completed sale.
void TerminalItemsPresenter::Bought(const char* item) {
    _reactions->React(_data->buyReaction);
    OnBuyItemEvent.Raise(std::string(item));
}

void TerminalItemsPresenter::OnBuyFlashlight() {
    // Asked before paying: a flashlight that cannot appear is neither charged nor reported.
    if (!_spawner->CanSpawnFlashlight() || !_shopService->TryBuyFlashlight()) {
        _alert->Show();
        return;
    }
    // Bought is not used here because the spawn comes between the sound and the event, so
    // listeners hear of the flashlight after the spawn call.
    _reactions->React(_data->buyReaction);
    _spawner->SpawnFlashlight();
    OnBuyItemEvent.Raise(std::string(ItemFlashlight));
}

void TerminalItemsPresenter::OnBuyTuna() {
    if (!_shopService->TryBuyTuna()) {
        _alert->Show();
        return;
    }
    // Refreshed before the event is raised, so the rows already show the new health state when
    // listeners run.
    UpdateHealthItems();
    Bought(ItemTuna);
}

void TerminalItemsPresenter::OnBuySnack() {
    if (!_shopService->TryBuySnack()) {
        _alert->Show();
        return;
    }
    UpdateHealthItems();
    Bought(ItemSnack);
}

void TerminalItemsPresenter::OnBuyAdrenaline() {
    if (!_shopService->TryBuyAdrenaline()) {
        _alert->Show();
        return;
    }
    UpdateAdrenalineItem();
    Bought(ItemAdrenaline);
}

void TerminalItemsPresenter::Dispose() {
    // Connections go first, so no row can call back into this presenter while the rows are being
    // disposed.
    _subscriptions.clear();
    for (const auto& item : {_flashlight, _tuna, _snack, _adrenaline}) item->Dispose();
}

}  // namespace game
