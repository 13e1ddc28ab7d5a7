#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/di/Lifetime.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/weather/WeatherViews.h"

namespace game {

// Shows the clock on the HUD as hours and minutes of a 24-hour day, whatever the length of
// the clock's cycle.
class UITimePresenter {
public:
    using Inject = engine::di::Inject<UITimeView>;

    static constexpr int32_t MinutesInHour = 60;
    static constexpr int32_t HoursInDay = 24;

    explicit UITimePresenter(std::shared_ptr<UITimeView> view);

    void SetTimeCycle(float timeCycle) { _timeCycle = timeCycle; }
    // A cycle of 0 (or a NaN time) shows midnight rather than a NaN hour.
    void SetTime(float time);

private:
    engine::Ref<UITimeView> _view;
    float _timeCycle = 24.0f;
    // The minute on show: the clock's text is built again only when it changes, not every frame.
    int32_t _shownHours = -1;
    int32_t _shownMinutes = -1;
    std::string _shown;
};

}  // namespace game
