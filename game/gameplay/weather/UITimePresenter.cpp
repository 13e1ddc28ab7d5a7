/*
 * Turns a time within the cycle into hours and minutes and rewrites the HUD text only when they
 * differ from those on show.
 */
#include "game/gameplay/weather/UITimePresenter.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "game/core/localization/LnFormat.h"

namespace game {

UITimePresenter::UITimePresenter(std::shared_ptr<UITimeView> view) : _view(view.get()) {}

void UITimePresenter::SetTime(float time) {
    // A cycle that is not positive has no day to show a fraction of.
    const float fraction = _timeCycle > 0.0f ? time / _timeCycle : 0.0f;
    // The negated test also catches NaN. With a cycle of 48, a time of 31 gives 15.5 hours, shown
    // as 15 and 30.
    const float h = !(fraction >= 0.0f) ? 0.0f : std::min(fraction, 1.0f) * static_cast<float>(HoursInDay);
    const int32_t hours = engine::Mathf::FloorToInt(h);
    const int32_t minutes = engine::Mathf::FloorToInt(engine::Mathf::Clamp01(h - static_cast<float>(hours)) *
                                                      static_cast<float>(MinutesInHour));
    UITimeView* view = _view.Get();
    if (!view) return;
    if (hours == _shownHours && minutes == _shownMinutes) return;
    if (auto* text = view->Time()) {
        LnFormat::TimeInto(_shown, hours, minutes);
        text->SetText(_shown);
        // Remembered only once written, so a missing text is tried again.
        _shownHours = hours;
        _shownMinutes = minutes;
    }
}

}  // namespace game
