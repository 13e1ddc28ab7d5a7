#pragma once

#include <cstdint>
#include <random>

#include "engine/math/Types.h"

namespace engine {

// The game's random source. Seedable so that tests and replays are repeatable, and
// virtual so that a test can inject a scripted sequence. Each application owns one;
// Random::Current() is the one of the application being stepped.
class Random {
public:
    explicit Random(uint32_t seed = 5489u);
    virtual ~Random() = default;

    void InitState(uint32_t seed);

    // Uniform in [0, 1], both ends included.
    virtual float Value();
    // Uniform in [min, max] (either order).
    float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    int32_t Range(int32_t min, int32_t max);
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    Vector3 OnUnitSphere();

    static Random& Current();

protected:
    virtual uint32_t NextBits();

private:
    std::mt19937 _engine;
};

}  // namespace engine
