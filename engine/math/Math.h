#pragma once

// Engine math on top of GLM.
//
// Conventions (shared by every module and by the game):
//   - Y up, Z forward, X right; left-handed as the game sees it. Rotations are plain quaternion
//     math, so rotating +Z by +90 degrees about +Y gives +X and `Quaternion * Vector3` is GLM's.
//   - Angles taken or returned by these helpers are in degrees unless the name says otherwise
//     (Mathf::Sin and friends take radians, like the C library).
//   - Euler angles apply Z, then X, then Y: Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right)
//     * AngleAxis(z, Forward). EulerAngles returns each component in [0, 360).
//
// Layout: scalar helpers are statics of `Mathf`; vector, quaternion and colour helpers are free
// functions in the namespaces `engine::vec`, `engine::quat` and `engine::color`, so call sites
// read `vec::Dot(a, b)`, `quat::LookRotation(dir)`, `color::White`.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/math/Types.h"

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive *normal* float rather than the smallest denormal: a denormal epsilon
    // becomes zero under flush-to-zero (which SIMD code paths may enable) and would make
    // Approximately(0, 0) false.
    static constexpr float Epsilon = std::numeric_limits<float>::min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr int Clamp(int value, int min, int max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b, since any value is then equally far along the empty range.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    static constexpr float Abs(float v) { return v < 0.0f ? -v : v; }
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // 1 for zero (either sign of zero), so Sign never yields 0.
    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float v, float p) { return std::pow(v, p); }
    static float Exp(float v) { return std::exp(v); }
    static float Log(float v) { return std::log(v); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Acos(float v) { return std::acos(v); }
    static float Asin(float v) { return std::asin(v); }
    static float Atan(float v) { return std::atan(v); }

    // Round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), independent of the FPU rounding mode.
    static float Round(float v);
    // The *ToInt conversions saturate at the int range and map NaN to 0 instead of invoking
    // undefined behaviour.
    static int RoundToInt(float v);
    static int FloorToInt(float v);
    static int CeilToInt(float v);

    // True when a and b differ by less than a millionth of the larger magnitude (or a few
    // Epsilons near zero), so it scales with the values compared.
    static bool Approximately(float a, float b);

    // Wraps t into [0, length).
    static float Repeat(float t, float length);
    // Bounces t between 0 and length.
    static float PingPong(float t, float length);
    // Moves current toward target by at most maxDelta, never past it. A negative maxDelta moves
    // away from target.
    static float MoveTowards(float current, float target, float maxDelta);
    // Shortest signed difference target - current in degrees, in [-180, 180].
    static float DeltaAngle(float current, float target);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float LerpAngle(float a, float b, float t);
    // Interpolates from -> to with t eased at both ends (t clamped to [0, 1]).
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring toward target; currentVelocity carries state between calls.
    // smoothTime is roughly the time to reach the target, maxSpeed caps the speed. A
    // non-positive deltaTime returns current untouched.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float deltaTime) {
        return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
    }
};

namespace vec {

inline constexpr Vector3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Left{-1.0f, 0.0f, 0.0f};

// Below this length Normalized gives zero: such vectors carry no usable direction.
inline constexpr float NormalizeEpsilon = 1e-5f;

inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float SqrMagnitude(const Vector3& v) { return Dot(v, v); }
inline float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
inline Vector3 Normalized(const Vector3& v) {
    const float length = Magnitude(v);
    return length > NormalizeEpsilon ? v / length : Zero;
}
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
inline Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}
inline Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}
inline Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
}

// Steps current toward target by at most maxDelta (never past it); negative maxDelta moves away.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
// Projection onto onNormal (need not be unit); zero for a degenerate onNormal.
Vector3 Project(const Vector3& v, const Vector3& onNormal);
// v with its component along normal (need not be unit) removed; v itself for a degenerate normal.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// Unsigned angle in degrees, [0, 180]. 0 when either vector is (nearly) zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle in degrees, positive when turning from -> to is a positive rotation about axis
// (SignedAngle(Forward, Right, Up) == +90).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

inline float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2& v) { return Dot(v, v); }
inline float Magnitude(const Vector2& v) { return std::sqrt(SqrMagnitude(v)); }
inline Vector2 Normalized(const Vector2& v) {
    const float length = Magnitude(v);
    return length > NormalizeEpsilon ? v / length : Vector2{0.0f, 0.0f};
}
inline float Distance(const Vector2& a, const Vector2& b) { return Magnitude(a - b); }
inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta);

}  // namespace vec

namespace quat {

inline Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }  // (w, x, y, z)

inline float Dot(const Quaternion& a, const Quaternion& b) {
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}
// Identity for a (nearly) zero quaternion instead of NaNs.
Quaternion Normalize(const Quaternion& q);
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

// Rotation of `degrees` about axis (need not be unit); identity for a zero axis.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Applies z about Forward, then x about Right, then y about Up (all degrees).
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// Inverse of Euler, each component in [0, 360). x is taken within [-90, 90] (so reported as
// [0, 90] or [270, 360)); at x = +-90 the roll z is reported as 0 and folded into y.
Vector3 EulerAngles(const Quaternion& q);

// Rotation whose Forward is `forward` and whose Up lies in the plane of `forward` and `up`.
// Identity for a zero forward. When forward is parallel to up (or up is zero) the result is the
// shortest rotation of Forward onto forward, i.e. a pure pitch/yaw with no roll.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec::Up);
// Shortest rotation taking the direction of from to that of to. Opposite vectors rotate 180
// degrees about Up when that is perpendicular to from (a turn-around), otherwise about an axis
// in the plane perpendicular to from nearest Right. Identity if either vector is zero.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// Spherical interpolation along the shorter arc; result is normalised.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
// Normalised linear interpolation along the shorter arc (cheaper than Slerp, non-uniform speed).
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
inline Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
// Angle in degrees between the two orientations, [0, 180]; accurate for small angles too, so
// float noise on equal rotations shows as a tiny angle rather than exactly 0.
float Angle(const Quaternion& a, const Quaternion& b);
// Rotates from toward to by at most maxDegrees, returning to itself once within reach.
// A negative maxDegrees rotates away.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

inline Vector3 Forward(const Quaternion& q) { return q * vec::Forward; }
inline Vector3 Up(const Quaternion& q) { return q * vec::Up; }
inline Vector3 Right(const Quaternion& q) { return q * vec::Right; }

}  // namespace quat

namespace color {

inline constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Blue{0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace color

// Component-wise (alpha included), t clamped to [0, 1].
constexpr Color LerpColor(const Color& a, const Color& b, float t) {
    const float k = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// Locale-independent text form of a float: the shortest text that parses back to the same value
// when decimals < 0 (e.g. "0.1", "1e+20", "nan", "-inf"), otherwise fixed with that many decimals
// (capped at 150, past which a float has only zeros) and rounded to nearest.
std::string FormatFloat(float value, int decimals = -1);
// Parses the whole of text as a float ('.' decimal point, optional exponent, "inf"/"nan"),
// whatever the locale. Returns false, leaving value unchanged, on empty text, leading '+' or
// whitespace, trailing characters, or a value out of float range.
bool ParseFloat(std::string_view text, float& value);

}  // namespace engine
