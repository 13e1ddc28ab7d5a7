#pragma once

#include <cstdint>

namespace engine {

// Reads the clock of the application being stepped. Inside a fixed step DeltaTime() is the
// fixed delta; elsewhere it is the frame's scaled delta (0 while the time scale is 0). The
// float times are read from the clock's exact double times, never summed in float.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float GameTime();  // scaled seconds since start
    static float UnscaledTime();
    static float FixedTime();
    static double RealtimeSinceStartup();
    static float TimeScale();
    // Negative scales are refused (clamped to 0).
    static void SetTimeScale(float scale);
    static int64_t FrameCount();
    static bool InFixedStep();
};

}  // namespace engine
