#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine::anim {

// Which world axes a constraint drives, as bits. The integer values are what files store.
enum class ConstraintAxis : int32_t { None = 0, X = 1, Y = 2, Z = 4, All = 7 };

constexpr ConstraintAxis operator|(ConstraintAxis a, ConstraintAxis b) {
    return static_cast<ConstraintAxis>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasAxis(ConstraintAxis axes, ConstraintAxis axis) {
    return (static_cast<int32_t>(axes) & static_cast<int32_t>(axis)) != 0;
}

// One transform the constrained object moves with, and how much it counts among the sources.
// The offsets are the constrained object's pose in the source's space: a position offset in the
// source's local axes and a rotation offset as Euler degrees.
struct ConstraintSource {
    Ref<Transform> sourceTransform;
    float weight = 1.0f;
    Vector3 translationOffset{0.0f, 0.0f, 0.0f};
    Vector3 rotationOffset{0.0f, 0.0f, 0.0f};

    ENGINE_FIELDS(ConstraintSource, sourceTransform, weight, translationOffset, rotationOffset)
};

// Moves its object as if it were a child of its sources (their weighted blend), on the driven
// axes only, every late update. Axes not driven keep what the object's own transform says.
// The blend of the sources is mixed with the object's own pose by `weight`.
class ParentConstraint : public Component {
public:
    std::vector<ConstraintSource> sources;
    // 0 leaves the object alone, 1 moves it entirely with the sources.
    float weight = 1.0f;
    bool constraintActive = true;
    ConstraintAxis translationAxis = ConstraintAxis::All;
    ConstraintAxis rotationAxis = ConstraintAxis::All;

    ENGINE_FIELDS(ParentConstraint, sources, weight, constraintActive, translationAxis, rotationAxis)

    ConstraintAxis GetTranslationAxis() const { return translationAxis; }
    void SetTranslationAxis(ConstraintAxis axes) { translationAxis = axes; }
    ConstraintAxis GetRotationAxis() const { return rotationAxis; }
    void SetRotationAxis(ConstraintAxis axes) { rotationAxis = axes; }

    // Applies the constraint now (the late update does the same). Sources that are destroyed
    // or weigh nothing are left out; with none left the object stays where it is.
    void Apply();

protected:
    void LateUpdate() override { Apply(); }
};

}  // namespace engine::anim
