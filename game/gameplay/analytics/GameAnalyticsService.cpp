/*
 * Connects a handler to each source event in the constructor and turns every call into one
 * analytics event. Most handlers go through LogTitled, which sends a title and an action; the
 * player ones go through LogPlayer, which sends an action alone, and a sale builds its own list.
 * The handlers keep no state between calls, so repeated events are logged again each time. Dispose
 * drops the connections and so ends the logging.
 */
#include "game/gameplay/analytics/GameAnalyticsService.h"

#include <utility>

namespace game {

GameAnalyticsService::GameAnalyticsService(
    std::shared_ptr<AnalyticsService> service, std::shared_ptr<UIPlayerAlertsPresenter> alertsPresenter,
    std::shared_ptr<IPlayerDeadPresenter> deadPresenter, std::shared_ptr<TerminalPresenter> terminalPresenter,
    std::shared_ptr<TerminalItemsPresenter> terminalItemsPresenter,
    std::shared_ptr<TerminalUpgradesPresenter> terminalUpgradesPresenter,
    std::shared_ptr<IMarketFeature> marketFeature, std::shared_ptr<IPlayerFacade> playerFacade)
    : _service(std::move(service)),
      _alertsPresenter(std::move(alertsPresenter)),
      _deadPresenter(std::move(deadPresenter)),
      _terminalPresenter(std::move(terminalPresenter)),
      _terminalItemsPresenter(std::move(terminalItemsPresenter)),
      _terminalUpgradesPresenter(std::move(terminalUpgradesPresenter)),
      _marketFeature(std::move(marketFeature)),
      _playerFacade(std::move(playerFacade)) {
    // From here on the members are used, not the parameters, which were moved from and are now
    // null. The seven event sources are dereferenced without a test, so they must not be null.
    UIPlayerAlertsPresenter& alerts = *_alertsPresenter;
    // The returned subscription has to be stored, since it stands for the connection; Dispose
    // later ends them together by clearing the list.
    _subscriptions.push_back(
        alerts.OnAlertOxygenShowEvent.Connect(this, &GameAnalyticsService::OnAlertOxygenShow));
    _subscriptions.push_back(
        alerts.OnAlertOxygenAcceptedEvent.Connect(this, &GameAnalyticsService::OnAlertOxygenAccepted));
    _subscriptions.push_back(
        alerts.OnAlertOxygenExpiredEvent.Connect(this, &GameAnalyticsService::OnAlertOxygenExpired));
    _subscriptions.push_back(
        alerts.OnAlertEnergyShowEvent.Connect(this, &GameAnalyticsService::OnAlertEnergyShow));
    _subscriptions.push_back(
        alerts.OnAlertEnergyAcceptedEvent.Connect(this, &GameAnalyticsService::OnAlertEnergyAccepted));
    _subscriptions.push_back(
        alerts.OnAlertEnergyExpiredEvent.Connect(this, &GameAnalyticsService::OnAlertEnergyExpired));
    // Death is reported by the player facade, while the choice that follows comes from the dead
    // presenter below, so one death can lead to two player events: dead, then for example
    // use_life.
    _subscriptions.push_back(_playerFacade->OnDeadEvent().Connect(this, &GameAnalyticsService::OnDead));
    _subscriptions.push_back(
        _deadPresenter->OnLoseLifeEvent().Connect(this, &GameAnalyticsService::OnLoseLife));
    _subscriptions.push_back(
        _deadPresenter->OnLoseAdrenalineEvent().Connect(this, &GameAnalyticsService::OnLoseAdrenaline));
    _subscriptions.push_back(_deadPresenter->OnDefeatEvent().Connect(this, &GameAnalyticsService::OnDefeat));
    _subscriptions.push_back(
        _terminalPresenter->OnShowMainEvent.Connect(this, &GameAnalyticsService::OnShowMain));
    _subscriptions.push_back(
        _terminalPresenter->OnShowItemsEvent.Connect(this, &GameAnalyticsService::OnShowItems));
    _subscriptions.push_back(
        _terminalPresenter->OnShowUpgradesEvent.Connect(this, &GameAnalyticsService::OnShowUpgrades));
    _subscriptions.push_back(
        _terminalItemsPresenter->OnBuyItemEvent.Connect(this, &GameAnalyticsService::OnBuyItem));
    _subscriptions.push_back(
        _terminalUpgradesPresenter->OnUpgradeStatsEvent.Connect(this, &GameAnalyticsService::OnUpgradeStats));
    // The handler receives the market presenter as well as the numbers, because its signature has
    // to match the event.
    _subscriptions.push_back(_marketFeature->OnSoldEvent().Connect(this, &GameAnalyticsService::OnSold));
}

// Clearing an empty list does nothing, so a second call is harmless. The shared pointers stay, so
// the sources are still held until this object is destroyed.
void GameAnalyticsService::Dispose() { _subscriptions.clear(); }

// The title is a string, not a constant, because purchases and upgrades pass text that is known
// only at run time. An oxygen offer being shown becomes alert with title oxygen and action show.
void GameAnalyticsService::LogTitled(const char* event, const std::string& title, const char* action) {
    _service->LogEvent(event, {Param(ParamTitle, title), Param(ParamAction, action)});
}

// Uses the single parameter form of LogEvent; the action is wrapped in a string to pass it as a
// text value.
void GameAnalyticsService::LogPlayer(const char* action) {
    _service->LogEvent(EventPlayer, ParamAction, std::string(action));
}

void GameAnalyticsService::OnAlertOxygenShow() { LogTitled(EventAlert, TitleOxygen, ActionShow); }

void GameAnalyticsService::OnAlertOxygenAccepted() { LogTitled(EventAlert, TitleOxygen, ActionAccepted); }

void GameAnalyticsService::OnAlertOxygenExpired() { LogTitled(EventAlert, TitleOxygen, ActionExpired); }

void GameAnalyticsService::OnAlertEnergyShow() { LogTitled(EventAlert, TitleEnergy, ActionShow); }

void GameAnalyticsService::OnAlertEnergyAccepted() { LogTitled(EventAlert, TitleEnergy, ActionAccepted); }

void GameAnalyticsService::OnAlertEnergyExpired() { LogTitled(EventAlert, TitleEnergy, ActionExpired); }

void GameAnalyticsService::OnDead() { LogPlayer(ActionDead); }

// The logged action is use_life, not a word for losing: the constant's text differs from its name.
void GameAnalyticsService::OnLoseLife() { LogPlayer(ActionLoseLife); }

void GameAnalyticsService::OnLoseAdrenaline() { LogPlayer(ActionLoseAdrenaline); }

void GameAnalyticsService::OnDefeat() { LogPlayer(ActionDefeat); }

void GameAnalyticsService::OnShowMain() { LogTitled(EventTerminal, TitleMain, ActionShow); }

void GameAnalyticsService::OnShowItems() { LogTitled(EventTerminal, TitleItems, ActionShow); }

void GameAnalyticsService::OnShowUpgrades() { LogTitled(EventTerminal, TitleUpgrades, ActionShow); }

// The item text takes the place of a screen title, so a purchase and a screen opening share the
// title parameter and are told apart by the action, buy or show.
void GameAnalyticsService::OnBuyItem(const std::string& item) { LogTitled(EventTerminal, item, ActionBuy); }

// The text is passed on as it comes from the upgrades presenter; nothing here splits it into a
// stat and a level.
void GameAnalyticsService::OnUpgradeStats(const std::string& statsLevel) {
    LogTitled(EventTerminal, statsLevel, ActionUpgrade);
}

// The presenter is not used. A count of 3 and an amount of 120 give the event sell with action
// sell, count 3 and value_int 120.
void GameAnalyticsService::OnSold(MarketPresenter&, int32_t count, int32_t amount) {
    _service->LogEvent(EventMarket, {Param(ParamAction, ActionSell), Param(ParamCount, count),
                                     Param(ParamValueInt, amount)});
}

}  // namespace game
