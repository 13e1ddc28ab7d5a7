/*
 * Declares the presenter behind the items page, which the terminal's main presenter opens and
 * closes. Its dependencies come in through the constructor, which also builds one presenter per
 * row and connects the buttons, so the object is ready for Show at once. Private handlers carry
 * out the purchases, and the outside world learns of them through one event. Dispose ends the
 * connections.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/gameplay/shop/ShopService.h"
#include "game/gameplay/terminal/ITerminalSpawner.h"
#include "game/gameplay/terminal/ShopItemPresenter.h"
#include "game/gameplay/terminal/TerminalAlertPresenter.h"
#include "game/gameplay/terminal/TerminalFeatureData.h"
#include "game/gameplay/terminal/TerminalViews.h"

namespace game {

// The items page: a flashlight, tuna and a snack for health, and adrenaline, each bought from
// the shop for the wallet's money.
class TerminalItemsPresenter final : public engine::IDisposable {
public:
    // These strings are the payload of OnBuyItemEvent, so listeners that compare names depend on
    // their exact spelling.
    static constexpr const char* ItemTuna = "tuna";
    static constexpr const char* ItemSnack = "snack";
    static constexpr const char* ItemAdrenaline = "adrenaline";
    static constexpr const char* ItemFlashlight = "flashlight";

    using Inject = engine::di::Inject<TerminalItemsView, ReactionsService, TerminalFeatureData,
                                      TerminalAlertPresenter, ITerminalSpawner, AdvertsService, ShopService>;

    // The view and the shop are dereferenced during construction and must not be null; the view's
    // four rows are locked here as well.
    TerminalItemsPresenter(std::shared_ptr<TerminalItemsView> view,
                           std::shared_ptr<ReactionsService> reactions,
                           std::shared_ptr<TerminalFeatureData> data,
                           std::shared_ptr<TerminalAlertPresenter> alert,
                           std::shared_ptr<ITerminalSpawner> spawner, std::shared_ptr<AdvertsService> adverts,
                           std::shared_ptr<ShopService> shopService);

    // Raised with the item's name after each purchase.
    engine::Event<const std::string&> OnBuyItemEvent;

    // Safe to repeat while the page is open: it redraws the health and adrenaline rows and
    // activates the same screen again.
    void Show();
    void Hide();
    void Dispose() override;

private:
    void InitializeItems();
    // Reads the current state from the shop, so it must run after a purchase has gone through, not
    // before.
    void UpdateAdrenalineItem();
    void UpdateHealthItems();
    void OnClickReaction();
    void OnBuyFlashlight();
    void OnBuyTuna();
    void OnBuySnack();
    void OnBuyAdrenaline();
    // Tuna, snack and adrenaline end here; the flashlight handler does the same work itself.
    void Bought(const char* item);

    std::shared_ptr<TerminalItemsView> _view;
    std::shared_ptr<ReactionsService> _reactions;
    std::shared_ptr<TerminalFeatureData> _data;
    std::shared_ptr<TerminalAlertPresenter> _alert;
    std::shared_ptr<ITerminalSpawner> _spawner;
    std::shared_ptr<AdvertsService> _adverts;
    std::shared_ptr<ShopService> _shopService;
    // Created by this class rather than injected; each wraps one row of the view.
    std::shared_ptr<ShopItemPresenter> _flashlight;
    std::shared_ptr<ShopItemPresenter> _tuna;
    std::shared_ptr<ShopItemPresenter> _snack;
    std::shared_ptr<ShopItemPresenter> _adrenaline;
    // The handlers are bound to this object's address. Being the last member, the list is
    // destroyed before the row presenters whose events it is connected to.
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
