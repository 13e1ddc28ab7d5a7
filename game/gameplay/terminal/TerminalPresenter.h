/*
 * Declares the entry point to the terminal: other code calls Show and Hide, and follows what the
 * player opens through three events. It shares ownership of the two page presenters and steers
 * them, but does not listen to their events. Dispose releases this class's own connections and
 * leaves the pages alone.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/gameplay/terminal/TerminalFeatureData.h"
#include "game/gameplay/terminal/TerminalItemsPresenter.h"
#include "game/gameplay/terminal/TerminalUpgradesPresenter.h"
#include "game/gameplay/terminal/TerminalViews.h"
#include "game/gameplay/wallet/IWalletService.h"

namespace game {

// The terminal's main screen: the balance, kept current while the presenter lives, and the way
// to the items and upgrades pages, which open over it.
class TerminalPresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<TerminalView, TerminalUpgradesPresenter, TerminalItemsPresenter,
                                      IWalletService, ReactionsService, TerminalFeatureData>;

    TerminalPresenter(std::shared_ptr<TerminalView> view, std::shared_ptr<TerminalUpgradesPresenter> upgrades,
                      std::shared_ptr<TerminalItemsPresenter> items,
                      std::shared_ptr<IWalletService> walletService,
                      std::shared_ptr<ReactionsService> reactions, std::shared_ptr<TerminalFeatureData> data);

    // Raised at the end of Show, with the main view already asked to appear. It has no counterpart
    // for closing.
    engine::Event<> OnShowMainEvent;
    // Raised on each call to ShowItems, including one made while that page is already open; the
    // same holds for the upgrades event.
    engine::Event<> OnShowItemsEvent;
    engine::Event<> OnShowUpgradesEvent;

    // Plays the login reaction on each call, even if the terminal is already open.
    void Show();
    // Closes both pages and the terminal.
    void Hide();
    void ShowItems();
    void ShowUpgrades();
    // Serves both as the wallet's event handler and as the direct refresh in Show, so it takes the
    // full amount, not the difference.
    void OnWalletAmountChanged(int32_t amount);
    void OnClickReaction();
    // After this the buttons do nothing here and the balance no longer follows the wallet, though
    // Show still writes it once.
    void Dispose() override { _subscriptions.clear(); }

private:
    std::shared_ptr<TerminalView> _view;
    std::shared_ptr<TerminalUpgradesPresenter> _upgradesPresenter;
    std::shared_ptr<TerminalItemsPresenter> _itemsPresenter;
    std::shared_ptr<IWalletService> _walletService;
    std::shared_ptr<ReactionsService> _reactions;
    std::shared_ptr<TerminalFeatureData> _data;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
