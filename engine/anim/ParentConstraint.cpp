/*
 * Blends the poses that weighted sources would give an object into one target pose, then moves the
 * object toward it. One pass over the sources builds an averaged position and a running rotation;
 * the result is mixed with the object's current pose by the clamped constraint weight and written
 * per driven axis. Inactive constraints, ones that drive no axis and ones without a live,
 * positively weighted source return before any write.
 */
#include "engine/anim/ParentConstraint.h"

#include "engine/math/Math.h"

namespace engine::anim {

namespace {

float Pick(bool driven, float constrained, float own) { return driven ? constrained : own; }

}  // namespace

void ParentConstraint::Apply() {
    if (!constraintActive || weight <= 0.0f) return;
    if (translationAxis == ConstraintAxis::None && rotationAxis == ConstraintAxis::None) return;

    // Weighted blend of where each source would put the object: positions averaged, rotations
    // blended one source at a time by its share of the weight so far.
    Vector3 position{0.0f, 0.0f, 0.0f};
    Quaternion rotation = quat::Identity();
    float total = 0.0f;
    for (const ConstraintSource& source : sources) {
        const Transform* from = source.sourceTransform.Get();
        if (!from || source.weight <= 0.0f) continue;
        const Quaternion sourceRotation = from->GetRotation();
        const Vector3 sourcePosition = from->GetPosition() + sourceRotation * source.translationOffset;
        const Quaternion offsetRotation = sourceRotation * quat::Euler(source.rotationOffset);
        total += source.weight;
        position += sourcePosition * source.weight;
        // The first counted source is taken whole, so the identity start value never enters the
        // blend. Weights 1, 1 and 2 give shares 1, 1/2 and 2/4, which leaves the last source with
        // half the rotation.
        rotation = total == source.weight ? offsetRotation
                                          : quat::Slerp(rotation, offsetRotation, source.weight / total);
    }
    if (total <= 0.0f) return;
    position /= total;

    Transform& own = GetTransform();
    const float mix = Mathf::Clamp01(weight);
    if (translationAxis != ConstraintAxis::None) {
        const Vector3 current = own.GetPosition();
        const Vector3 target = vec::Lerp(current, position, mix);
        own.SetPosition({Pick(HasAxis(translationAxis, ConstraintAxis::X), target.x, current.x),
                         Pick(HasAxis(translationAxis, ConstraintAxis::Y), target.y, current.y),
                         Pick(HasAxis(translationAxis, ConstraintAxis::Z), target.z, current.z)});
    }
    if (rotationAxis != ConstraintAxis::None) {
        const Quaternion current = own.GetRotation();
        const Quaternion target = quat::Slerp(current, rotation, mix);
        // With every axis driven the quaternion is written directly; only a partial set goes
        // through Euler angles, where undriven angles come from the current rotation.
        if (rotationAxis == ConstraintAxis::All) {
            own.SetRotation(target);
        } else {
            const Vector3 a = quat::EulerAngles(current);
            const Vector3 b = quat::EulerAngles(target);
            own.SetRotation(quat::Euler(Pick(HasAxis(rotationAxis, ConstraintAxis::X), b.x, a.x),
                                        Pick(HasAxis(rotationAxis, ConstraintAxis::Y), b.y, a.y),
                                        Pick(HasAxis(rotationAxis, ConstraintAxis::Z), b.z, a.z)));
        }
    }
}

}  // namespace engine::anim
