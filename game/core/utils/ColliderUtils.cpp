/*
 * Answers two questions about colliders: whether any in a list belongs to a unit of a given
 * subcategory, and which point on a unit's colliders lies nearest to a position. Both list
 * overloads rely on IsOfSubcategory for the test. Both point overloads share the search in Closest
 * and differ only in the function they pass to it, which asks a collider for its nearest point at
 * its real pose or at a supposed one. Nothing in the scene is moved for the supposed pose.
 */
#include "game/core/utils/ColliderUtils.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "game/core/units/UnitView.h"

namespace game {

namespace {

// Compared with a squared distance, so it corresponds to a length of 1e-5.
constexpr float OnOrInside = 1e-10f;

bool IsOfSubcategory(const engine::physics::Collider* collider, SubcategoryFlag subcategory) {
    if (!collider || collider->IsDestroyed()) return false;
    const UnitView* view = collider->GetGameObject().GetComponent<UnitView>();
    // The asset is tested before it is used, so a view without data simply does not match, whereas
    // GetUnitData would throw.
    return view && view->data.asset && view->data->Subcategory() == subcategory;
}

float SquaredDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// closestOf maps a collider to its candidate point; distances are compared squared, which keeps
// the same order and saves a square root.
template <class ClosestOf>
bool Closest(const engine::Transform& unit, const engine::Vector3& position, engine::Vector3& point,
             ClosestOf closestOf) {
    std::vector<engine::physics::Collider*> colliders;
    unit.GetGameObject().GetComponentsInChildren<engine::physics::Collider>(colliders, true);
    std::optional<engine::Vector3> best;
    float bestDistance = 0.0f;
    for (const engine::physics::Collider* collider : colliders) {
        const engine::Vector3 candidate = closestOf(*collider);
        const float distance = SquaredDistance(candidate, position);
        if (distance < OnOrInside) continue;
        // Strictly nearer: the first collider wins a tie.
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    point = best.value_or(engine::Vector3(0.0f, 0.0f, 0.0f));
    return best.has_value();
}

}  // namespace

bool ColliderUtils::HasColliderWithSubcategory(
    SubcategoryFlag subcategory, std::span<const engine::Ref<engine::physics::Collider>> colliders,
    int32_t count) {
    // A negative count is raised to 0 before the cast, since as size_t it would become huge. With
    // 3 colliders, a count of 5 gives 3 and a count of -1 gives 0.
    const size_t n = std::min(colliders.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i)
        if (IsOfSubcategory(colliders[i].Get(), subcategory)) return true;
    return false;
}

bool ColliderUtils::HasColliderWithSubcategory(SubcategoryFlag subcategory,
                                               std::span<engine::physics::Collider* const> colliders,
                                               int32_t count) {
    const size_t n = std::min(colliders.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i)
        if (IsOfSubcategory(colliders[i], subcategory)) return true;
    return false;
}

bool ColliderUtils::GetClosestCollisionPoint(const engine::Transform& unit, const engine::Vector3& position,
                                             engine::Vector3& point) {
    return Closest(unit, position, point,
                   [&](const engine::physics::Collider& c) { return c.ClosestPoint(position); });
}

bool ColliderUtils::GetClosestCollisionPoint(const engine::Transform& unit, const engine::Vector3& position,
                                             const engine::Vector3& unitPosition,
                                             const engine::Quaternion& unitRotation, engine::Vector3& point) {
    // Each collider is posed where it would stand if the unit's root stood at the given pose.
    const engine::Quaternion rootRotation = unit.GetRotation();
    const engine::Vector3 rootPosition = unit.GetPosition();
    // The world-space rotation that takes the root from its present rotation to the requested one;
    // the inverse is applied first, so the order of the product matters.
    const engine::Quaternion turn = unitRotation * glm::inverse(rootRotation);
    return Closest(unit, position, point, [&](const engine::physics::Collider& c) {
        const engine::Transform& t = c.GetTransform();
        // The collider's offset from the root is turned, then added to the new root position. With
        // the root at (10, 0, 0), a collider at (12, 0, 0), a half turn about Y and a unitPosition
        // of (0, 0, 5), the offset (2, 0, 0) becomes (-2, 0, 0) and the result is (-2, 0, 5).
        const engine::Vector3 posed = unitPosition + turn * (t.GetPosition() - rootPosition);
        return c.ClosestPoint(position, posed, turn * t.GetRotation());
    });
}

}  // namespace game
