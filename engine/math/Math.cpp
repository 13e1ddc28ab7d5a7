#include "engine/math/Math.h"

#include <charconv>
#include <climits>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <system_error>

namespace engine {

namespace {

constexpr int MaxFormatDecimals = 150;

int SaturateToInt(float v) {
    if (std::isnan(v)) return 0;
    // 2147483648.0f is the first float above INT_MAX; INT_MIN is exactly representable.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// Wraps degrees into [0, 360), mapping -0 and values that round up to 360 onto 0.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    auto result = static_cast<float>(wrapped) + 0.0f;
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

// ---- Mathf ------------------------------------------------------------------------------------

float Mathf::Round(float v) {
    // Beyond 2^23 every float is already an integer, and the fraction arithmetic below would lose it.
    if (!std::isfinite(v) || std::fabs(v) >= 8388608.0f) return v;
    const float low = std::floor(v);
    const float fraction = v - low;  // exact for |v| < 2^23
    if (fraction < 0.5f) return low + 0.0f;
    if (fraction > 0.5f) return low + 1.0f;
    return std::fmod(low, 2.0f) == 0.0f ? low + 0.0f : low + 1.0f;
}

int Mathf::RoundToInt(float v) { return SaturateToInt(Round(v)); }
int Mathf::FloorToInt(float v) { return SaturateToInt(std::floor(v)); }
int Mathf::CeilToInt(float v) { return SaturateToInt(std::ceil(v)); }

bool Mathf::Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    // Critically damped spring, integrated with a Pade-style approximation of exp(-omega*dt)
    // that stays stable for any step size.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot: a spring that crosses the target stops on it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

// ---- vec --------------------------------------------------------------------------------------

namespace vec {

namespace {
// Squared lengths below this are treated as zero vectors by Angle and the projections.
constexpr float DegenerateSqrLength = 1e-15f;
}  // namespace

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = SqrMagnitude(toTarget);
    if (sqrDistance == 0.0f || (maxDelta >= 0.0f && sqrDistance <= maxDelta * maxDelta)) return target;
    return current + toTarget / std::sqrt(sqrDistance) * maxDelta;
}

Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
    const Vector2 toTarget = target - current;
    const float sqrDistance = SqrMagnitude(toTarget);
    if (sqrDistance == 0.0f || (maxDelta >= 0.0f && sqrDistance <= maxDelta * maxDelta)) return target;
    return current + toTarget / std::sqrt(sqrDistance) * maxDelta;
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = SqrMagnitude(onNormal);
    if (sqrLength < DegenerateSqrLength) return Zero;
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqrLength = SqrMagnitude(planeNormal);
    if (sqrLength < DegenerateSqrLength) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqrLength);
}

float Angle(const Vector3& from, const Vector3& to) {
    const float fromSqr = SqrMagnitude(from);
    const float toSqr = SqrMagnitude(to);
    if (fromSqr < DegenerateSqrLength || toSqr < DegenerateSqrLength) return 0.0f;
    // Doubles keep the product of two small squared lengths from underflowing; the clamp guards
    // acos against rounding just past +-1 for (anti)parallel vectors.
    double cosine = static_cast<double>(Dot(from, to)) /
                    std::sqrt(static_cast<double>(fromSqr) * static_cast<double>(toSqr));
    cosine = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
    return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrLength = SqrMagnitude(v);
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

}  // namespace vec

// ---- quat -------------------------------------------------------------------------------------

namespace quat {

Quaternion Normalize(const Quaternion& q) {
    const float length = std::sqrt(Dot(q, q));
    if (length <= 1e-6f) return Identity();
    return Quaternion(q.w / length, q.x / length, q.y / length, q.z / length);
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 unit = vec::Normalized(axis);
    if (unit == vec::Zero) return Identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, unit);
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, vec::Up) * AngleAxis(x, vec::Right) * AngleAxis(z, vec::Forward);
}

namespace {
// Below this cos(pitch) a float quaternion cannot tell roll from yaw any more.
constexpr double GimbalCosine = 1e-6;
}  // namespace

Vector3 EulerAngles(const Quaternion& rotation) {
    const Quaternion q = Normalize(rotation);
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // Entries Mrc of M = Ry * Rx * Rz. Row 1 of M is (cx*sz, cx*cz, -sx), which gives pitch
    // and roll. Yaw is then solved from M * Rz(-roll) = Ry * Rx, whose first column is
    // (cy, 0, -sy): that uses entries of order one, so yaw absorbs whatever roll was chosen and
    // the result stays exact near gimbal lock, where roll is ill-conditioned.
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m21 = 2.0 * (y * z + w * x);
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(-m12, cosX);
    // At x = +-90 yaw and roll turn about the same axis; report it all as yaw.
    const double roll = cosX > GimbalCosine ? std::atan2(m10, m11) : 0.0;
    const double cz = std::cos(roll);
    const double sz = std::sin(roll);
    const double yaw = std::atan2(-(cz * m20 - sz * m21), cz * m00 - sz * m01);
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(pitch * toDegrees), WrapDegrees(yaw * toDegrees), WrapDegrees(roll * toDegrees)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = vec::Normalized(forward);
    if (f == vec::Zero) return Identity();
    const Vector3 right = vec::Normalized(vec::Cross(vec::Normalized(up), f));
    if (right == vec::Zero) return FromToRotation(vec::Forward, f);
    const Vector3 trueUp = vec::Cross(f, right);
    return Normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = vec::Normalized(from);
    const Vector3 b = vec::Normalized(to);
    if (a == vec::Zero || b == vec::Zero) return Identity();
    const float cosine = vec::Dot(a, b);
    if (cosine >= 1.0f - 1e-6f) return Identity();
    if (cosine <= -1.0f + 1e-6f) {
        // Any perpendicular axis works for a half turn; prefer one a player would expect.
        Vector3 axis = vec::Normalized(vec::ProjectOnPlane(vec::Up, a));
        if (axis == vec::Zero) axis = vec::Normalized(vec::ProjectOnPlane(vec::Right, a));
        return Quaternion(0.0f, axis.x, axis.y, axis.z);
    }
    // The half-way quaternion: (1 + cos, a x b) normalised is the rotation by the full angle.
    const Vector3 c = vec::Cross(a, b);
    return Normalize(Quaternion(1.0f + cosine, c.x, c.y, c.z));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {  // q and -q are the same rotation; take the shorter arc
        end = -end;
        cosine = -cosine;
    }
    if (cosine > 1.0f - 1e-6f) return LerpUnclamped(a, end, t);
    const float angle = std::acos(cosine);
    const float sinAngle = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / sinAngle;
    const float wb = std::sin(t * angle) / sinAngle;
    return Normalize(Quaternion(a.w * wa + end.w * wb, a.x * wa + end.x * wb, a.y * wa + end.y * wb,
                                a.z * wa + end.z * wb));
}

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Normalize(
        Quaternion(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // From the relative rotation via atan2 rather than acos(dot): acos loses almost all
    // precision near 1, which would misreport angles below a few tenths of a degree.
    const Quaternion relative = glm::conjugate(Normalize(a)) * Normalize(b);
    const float sine = std::sqrt(relative.x * relative.x + relative.y * relative.y + relative.z * relative.z);
    return 2.0f * std::atan2(sine, std::fabs(relative.w)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= maxDegrees) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

}  // namespace quat

// ---- text -------------------------------------------------------------------------------------

std::string FormatFloat(float value, int decimals) {
    // A float's exact decimal expansion ends within 149 fractional digits; more would only be zeros.
    if (decimals > MaxFormatDecimals) decimals = MaxFormatDecimals;
    // Worst case: sign, 39 integer digits of FLT_MAX, point, the decimals; shortest form fits in 16.
    std::string buffer(static_cast<std::size_t>(48 + (decimals > 0 ? decimals : 0)), '\0');
    char* first = buffer.data();
    char* last = first + buffer.size();
    const std::to_chars_result result =
        decimals < 0 ? std::to_chars(first, last, value)
                     : std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    buffer.resize(result.ec == std::errc{} ? static_cast<std::size_t>(result.ptr - first) : 0);
    return buffer;
}

bool ParseFloat(std::string_view text, float& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    float parsed = 0.0f;
    const std::from_chars_result result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc{} || result.ptr != last) return false;
    value = parsed;
    return true;
}

}  // namespace engine
