/*
 * Turns the 32-bit output of a Mersenne Twister into floats, integers and points. Float ranges and
 * points draw through the virtual Value, integer ranges through the virtual NextBits, so a
 * subclass that scripts only Value leaves integer ranges on the engine.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"

namespace engine {

Random::Random(uint32_t seed) : _engine(seed) {}

void Random::InitState(uint32_t seed) { _engine.seed(seed); }

uint32_t Random::NextBits() { return static_cast<uint32_t>(_engine()); }

float Random::Value() {
    // 24 bits give every float step in [0,1]; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextBits() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int32_t Random::Range(int32_t min, int32_t max) {
    // Equal bounds would give a span of 0 and a modulo by zero below.
    if (max <= min) return min;
    // The 64-bit subtraction cannot overflow: the full int32 range gives 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Range(-2, 3) has span 5; bits of 13 leave 3, giving 1.
    return static_cast<int32_t>(min + static_cast<int64_t>(NextBits() % span));
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are redrawn, not scaled inward, which keeps the density
        // even.
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const Vector3 p = InsideUnitSphere();
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Dividing by a length near zero would magnify rounding error, so such points are redrawn.
        if (len > 1e-4f) return p / len;
    }
}

Random& Random::Current() { return Application::Require().GetRandom(); }

}  // namespace engine
