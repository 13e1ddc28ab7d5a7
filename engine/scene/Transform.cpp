/*
 * Stores a pose relative to a parent and works out world values by walking up the parent chain at
 * each read, so the cost grows with depth and nothing cached can go stale. World setters convert
 * their argument into the parent's space and pass it to the local setters. Those end in Changed,
 * which bumps the version and notes the transform with the scene manager. Descendants are neither
 * bumped nor noted, though their world pose moves too. SetParent also hands over the shared
 * ownership of the game object.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// The flag keeps the transform on the list once however often it changes, and TakeSpatialChanges
// clears it. Without a game object there is no manager to tell, so only the version moves.
void Transform::Changed() {
    ++_version;
    if (!_spatiallyNoted && HasGameObject()) GetGameObject().GetManager().NoteSpatialChange(*this);
}

void Transform::SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    Changed();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // GetRotation multiplies these along the chain and the direction methods rely on unit length,
    // so a scaled quaternion must not be stored.
    _localRotation = glm::normalize(rotation);
    Changed();
}

void Transform::SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    Changed();
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Scale applies first, then rotation, then translation: with position (1,0,0), scale 2 and no
    // rotation, the local point (1,0,0) lands at (3,0,0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::GetPosition() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::GetRotation() const {
    return _parent ? _parent->GetRotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(_parent ? glm::inverse(_parent->GetRotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// A component-wise product that ignores rotation, so it only approximates the true scale when a
// rotated child sits under a non-uniformly scaled parent.
Vector3 Transform::GetLossyScale() const {
    return _parent ? _parent->GetLossyScale() * _localScale : _localScale;
}

Vector3 Transform::Forward() const { return GetRotation() * Vector3(0.0f, 0.0f, 1.0f); }
Vector3 Transform::Right() const { return GetRotation() * Vector3(1.0f, 0.0f, 0.0f); }
Vector3 Transform::Up() const { return GetRotation() * Vector3(0.0f, 1.0f, 0.0f); }

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& direction) const { return GetRotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(GetRotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    // With w = 0 the matrix's translation column drops out; the point methods pass 1 to keep it.
    return Vector3(LocalToWorldMatrix() * glm::vec4(vector, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    return Vector3(WorldToLocalMatrix() * glm::vec4(vector, 0.0f));
}

void Transform::Translate(const Vector3& worldOffset) { SetPosition(GetPosition() + worldOffset); }

Transform* Transform::GetChild(size_t index) const {
    return index < _children.size() ? &_children[index]->GetTransform() : nullptr;
}

// Takes the first match at each level and never backtracks: for "a/b" with two children named "a",
// only the first is searched for "b". An empty path returns this transform, and so "a/" gives the
// same result as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->_children) {
            if (!child->IsDestroyed() && child->GetName() == name) {
                next = &child->GetTransform();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Counts a transform as a child of itself, which SetParent relies on to refuse parenting to
// itself. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

// Position among the parent's children, or among the scene's roots when there is no parent. 0 also
// stands for "not found", so it does not prove the object is first.
size_t Transform::GetSiblingIndex() const {
    if (_parent) {
        for (size_t i = 0; i < _parent->_children.size(); ++i)
            if (_parent->_children[i].get() == &GetGameObject()) return i;
        return 0;
    }
    if (Scene* scene = GetGameObject().GetScene()) {
        const auto& roots = scene->_roots;
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == &GetGameObject()) return i;
    }
    return 0;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot make a transform a child of itself or of one of its descendants");
        return;
    }
    GameObject& self = GetGameObject();
    const bool wasActive = self.ActiveInHierarchy();
    // The world pose has to be read before relinking, because afterwards the same getters would go
    // through the new parent.
    const Vector3 position = GetPosition();
    const Quaternion rotation = GetRotation();
    const Vector3 lossy = GetLossyScale();

    // The owner's list may hold the last reference, so this one keeps the object, and this
    // transform with it, alive between the erase and the insertion.
    std::shared_ptr<GameObject> keep = self.SharedFromThis();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    } else if (Scene* scene = self.GetScene()) {
        auto& roots = scene->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), keep), roots.end());
    }
    _parent = parent;
    if (parent) {
        parent->_children.push_back(keep);
        self.GetManager().AssignScene(self, parent->GetGameObject().GetScene());
    } else if (Scene* scene = self.GetScene()) {
        // An object that loses its parent becomes the last root of the scene it is already in.
        scene->_roots.push_back(keep);
    }
    // Needed for the case where the local values stay, as no local setter runs then to report the
    // new parent.
    Changed();
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        if (_parent) {
            const Vector3 parentScale = _parent->GetLossyScale();
            // Dividing by the parent's scale undoes it: a world scale of 6 under a parent scale of
            // 2 gives a local 3. On an axis where the parent's scale is 0, the old world scale is
            // stored as it is.
            auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
            SetLocalScale({safeDiv(lossy.x, parentScale.x), safeDiv(lossy.y, parentScale.y),
                           safeDiv(lossy.z, parentScale.z)});
        } else {
            SetLocalScale(lossy);
        }
    }
    // Comes last, with the active state from before the move, so that whatever reacts to it finds
    // the new parent, scene and pose in place.
    self.GetManager().OnActiveChanged(self, wasActive);
}

}  // namespace engine
