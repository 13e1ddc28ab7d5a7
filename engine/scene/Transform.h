#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

// Position, rotation and scale of a game object relative to its parent. The parent's
// transform owns its children's game objects; world values are computed from the chain
// each time they are read, so they are never stale.
class Transform final : public Component {
public:
    Vector3 GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position);
    Quaternion GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 GetLocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale);

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 GetLossyScale() const;

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;
    void Translate(const Vector3& worldOffset);

    Transform* GetParent() const { return _parent; }
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t GetChildCount() const { return _children.size(); }
    Transform* GetChild(size_t index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform& GetRoot();
    size_t GetSiblingIndex() const;

    // Bumped on every change of this transform's local values or parent, so that a module
    // mirroring poses (the physics world) can tell which objects moved.
    uint64_t GetVersion() const { return _version; }

private:
    friend class GameObject;
    friend class SceneManager;
    void Changed();

    Transform* _parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> _children;
    Vector3 _localPosition{0.0f, 0.0f, 0.0f};
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f, 1.0f, 1.0f};
    uint64_t _version = 0;
    // On the scene manager's list of spatial changes (once until the list is taken).
    bool _spatiallyNoted = false;
};

}  // namespace engine
