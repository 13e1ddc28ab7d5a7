/*
 * Answers time queries by fetching the current application's clock afresh on each call. Nothing is
 * cached here, so the two setters change the same clock that the getters and the frame loop's
 * other readers see.
 */
#include "engine/time/Time.h"

#include "engine/core/Application.h"

namespace engine {

namespace {
Clock& CurrentClock() { return Application::Require().GetClock(); }
}  // namespace

float Time::DeltaTime() { return CurrentClock().deltaTime; }
float Time::UnscaledDeltaTime() { return CurrentClock().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return static_cast<float>(CurrentClock().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN values fail this comparison and leave the previous step in place, so
    // a bad argument is dropped rather than clamped.
    if (seconds > 0.0f) CurrentClock().fixedDeltaTime = seconds;
}
float Time::GameTime() { return static_cast<float>(CurrentClock().time); }
float Time::UnscaledTime() { return static_cast<float>(CurrentClock().unscaledTime); }
float Time::FixedTime() { return static_cast<float>(CurrentClock().fixedTime); }
double Time::RealtimeSinceStartup() { return CurrentClock().realtimeSinceStartup; }
float Time::TimeScale() { return CurrentClock().timeScale; }
void Time::SetTimeScale(float scale) { CurrentClock().timeScale = scale < 0.0f ? 0.0f : scale; }
int64_t Time::FrameCount() { return CurrentClock().frameCount; }
bool Time::InFixedStep() { return CurrentClock().inFixedStep; }

}  // namespace engine
