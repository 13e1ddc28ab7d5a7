#include "GameReport.h"

#include <cmath>
#include <iomanip>
#include <ostream>

#include "engine/di/Container.h"
#include "engine/time/Time.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/wallet/IWalletService.h"
#include "game/gameplay/weather/WeatherSystem.h"

namespace app {

GameReport::GameReport(std::ostream& out) : _out(out) {}

GameReport::~GameReport() { Detach(); }

std::ostream& GameReport::Line() { return _out << "[frame " << engine::Time::FrameCount() << "] "; }

void GameReport::Attach(game::GameplayLifetimeScope& scope) {
    Detach();
    if (!scope.IsBuilt()) return;
    const auto& container = scope.GetContainer();
    _weather = container->TryResolve<game::WeatherSystem>();
    if (_weather)
        _subscriptions.push_back(_weather->OnDayChangedEvent.Connect(this, &GameReport::OnDayChanged));
    if (auto wallet = container->TryResolve<game::IWalletService>()) {
        _subscriptions.push_back(wallet->OnAmountChangedEvent().Connect(this, &GameReport::OnWalletChanged));
        Line() << "wallet " << wallet->GetAmount() << '\n';
    }
}

void GameReport::Detach() {
    _subscriptions.clear();
    _weather.reset();
    _lastHour = -1;
}

void GameReport::AfterFrame() {
    if (!_weather || !_weather->IsInitialized()) return;
    const auto hour = static_cast<int32_t>(std::floor(_weather->GetTime()));
    if (hour == _lastHour) return;
    _lastHour = hour;
    Line() << "clock " << std::setw(2) << std::setfill('0') << hour << ":00" << std::setfill(' ') << '\n';
}

void GameReport::OnDayChanged() {
    ++_dayChanges;
    Line() << "day changed (" << _dayChanges;
    if (_dayLimit > 0) _out << " of " << _dayLimit;
    _out << ")\n";
}

void GameReport::OnWalletChanged(int32_t amount) { Line() << "wallet " << amount << '\n'; }

}  // namespace app
