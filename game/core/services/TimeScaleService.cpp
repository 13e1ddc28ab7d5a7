/*
 * Changes the time scale before raising the event, so listeners see the new scale; while skipping,
 * only the event is raised.
 */
#include "game/core/services/TimeScaleService.h"

#include "engine/time/Time.h"

namespace game {

void TimeScaleService::Pause() {
    if (!_skipScale) engine::Time::SetTimeScale(0.0f);
    OnPauseEvent.Raise();
}

void TimeScaleService::Play() {
    if (!_skipScale) engine::Time::SetTimeScale(1.0f);
    OnPlayEvent.Raise();
}

}  // namespace game
