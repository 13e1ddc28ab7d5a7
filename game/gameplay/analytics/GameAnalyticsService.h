/*
 * Declares a listener that holds its event sources, the subscriptions to them and the texts it
 * reports. Events flow one way: a source calls a private handler, the handler picks an event name
 * and parameters from the constants, and the analytics service gets the result. Construction is
 * enough to start listening, and Dispose is the one public call after that.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/analytics/AnalyticsService.h"
#include "game/gameplay/hud/IPlayerDeadPresenter.h"
#include "game/gameplay/hud/UIPlayerAlertsPresenter.h"
#include "game/gameplay/market/IMarketFeature.h"
#include "game/gameplay/terminal/TerminalItemsPresenter.h"
#include "game/gameplay/terminal/TerminalPresenter.h"
#include "game/gameplay/terminal/TerminalUpgradesPresenter.h"

namespace game {

// A forward declaration is enough, as the presenter is only named by reference in OnSold.
class MarketPresenter;

// Turns what happens in a game into analytics events: the HUD's refill offers, the local
// player's death and the choice that follows, terminal use and market sales. It only listens, from its
// construction (the scope's build callback) until it is disposed, and hands each event to the analytics
// service, which queues or sends it. Main thread only.
class GameAnalyticsService final : public engine::IDisposable {
public:
    // Event names as they reach the analytics service. Changing a text here changes what is
    // reported, so reports built on the old text would no longer match.
    static constexpr const char* EventAlert = "alert";
    static constexpr const char* EventPlayer = "player";
    static constexpr const char* EventTerminal = "terminal";
    // The text is sell, the same as ActionSell, so a sale carries that word both as its event name
    // and as its action.
    static constexpr const char* EventMarket = "sell";
    // Parameter keys. The title and action keys carry text; the count and value_int keys carry the
    // whole numbers of a sale.
    static constexpr const char* ParamTitle = "title";
    static constexpr const char* ParamAction = "action";
    static constexpr const char* ParamCount = "count";
    static constexpr const char* ParamValueInt = "value_int";
    // Fixed titles for the offers and the terminal screens; purchases and upgrades supply their
    // own title instead.
    static constexpr const char* TitleOxygen = "oxygen";
    static constexpr const char* TitleEnergy = "energy";
    static constexpr const char* TitleMain = "main";
    static constexpr const char* TitleUpgrades = "upgrades";
    static constexpr const char* TitleItems = "items";
    // Values of the action parameter, which tells apart events that share a name and a title, such
    // as an oxygen offer shown, accepted or expired.
    static constexpr const char* ActionShow = "show";
    static constexpr const char* ActionExpired = "expired";
    static constexpr const char* ActionAccepted = "accepted";
    // This text and the next say use, although the constants say lose; the text is what gets
    // logged.
    static constexpr const char* ActionLoseLife = "use_life";
    static constexpr const char* ActionLoseAdrenaline = "use_adrenaline";
    static constexpr const char* ActionDefeat = "defeat";
    static constexpr const char* ActionDead = "dead";
    static constexpr const char* ActionBuy = "buy";
    static constexpr const char* ActionUpgrade = "upgrade";
    static constexpr const char* ActionSell = "sell";

    using Inject =
        engine::di::Inject<AnalyticsService, UIPlayerAlertsPresenter, IPlayerDeadPresenter, TerminalPresenter,
                           TerminalItemsPresenter, TerminalUpgradesPresenter, IMarketFeature, IPlayerFacade>;

    // The parameters follow the same order as the types in Inject, so keep the two lists in step
    // when adding a dependency.
    GameAnalyticsService(std::shared_ptr<AnalyticsService> service,
                         std::shared_ptr<UIPlayerAlertsPresenter> alertsPresenter,
                         std::shared_ptr<IPlayerDeadPresenter> deadPresenter,
                         std::shared_ptr<TerminalPresenter> terminalPresenter,
                         std::shared_ptr<TerminalItemsPresenter> terminalItemsPresenter,
                         std::shared_ptr<TerminalUpgradesPresenter> terminalUpgradesPresenter,
                         std::shared_ptr<IMarketFeature> marketFeature,
                         std::shared_ptr<IPlayerFacade> playerFacade);
    // Not copyable: the connections are bound to this object's address, and a copy would not be
    // the one the events call.
    GameAnalyticsService(const GameAnalyticsService&) = delete;
    GameAnalyticsService& operator=(const GameAnalyticsService&) = delete;

    void Dispose() override;

private:
    // An event with the title and action of a screen or offer, as a list.
    void LogTitled(const char* event, const std::string& title, const char* action);
    // Logs under the player event with the action as its sole parameter.
    void LogPlayer(const char* action);

    void OnAlertOxygenShow();
    void OnAlertOxygenAccepted();
    void OnAlertOxygenExpired();
    void OnAlertEnergyShow();
    void OnAlertEnergyAccepted();
    void OnAlertEnergyExpired();
    void OnDead();
    void OnLoseLife();
    void OnLoseAdrenaline();
    void OnDefeat();
    void OnShowMain();
    void OnShowItems();
    void OnShowUpgrades();
    // The reference is used during the call alone, to build the title.
    void OnBuyItem(const std::string& item);
    void OnUpgradeStats(const std::string& statsLevel);
    void OnSold(MarketPresenter& presenter, int32_t count, int32_t amount);

    // Shared ownership keeps the service and the event sources alive at least as long as this
    // object.
    std::shared_ptr<AnalyticsService> _service;
    std::shared_ptr<UIPlayerAlertsPresenter> _alertsPresenter;
    std::shared_ptr<IPlayerDeadPresenter> _deadPresenter;
    std::shared_ptr<TerminalPresenter> _terminalPresenter;
    std::shared_ptr<TerminalItemsPresenter> _terminalItemsPresenter;
    std::shared_ptr<TerminalUpgradesPresenter> _terminalUpgradesPresenter;
    std::shared_ptr<IMarketFeature> _marketFeature;
    std::shared_ptr<IPlayerFacade> _playerFacade;
    // Declared last, so it is destroyed first, while the sources above are still held.
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
