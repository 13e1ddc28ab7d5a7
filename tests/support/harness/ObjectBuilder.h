#pragma once

#include <string>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace harness {

// Builds a scene object the way a scene file does: inactive while its components are added
// and configured, then activated, so Awake and OnEnable already see the configured fields.
//   auto& door = harness::ObjectBuilder("Door").With<DoorView>([](DoorView& v) { v.angle = 90; })
//                    .Activate();
class ObjectBuilder {
public:
    explicit ObjectBuilder(std::string name, engine::Transform* parent = nullptr)
        : _object(engine::GameObject::Create(std::move(name), parent)) {
        _object.SetActive(false);
    }

    template <class T>
    ObjectBuilder& With() {
        _object.AddComponent<T>();
        return *this;
    }

    template <class T, class Configure>
    ObjectBuilder& With(Configure&& configure) {
        std::forward<Configure>(configure)(_object.AddComponent<T>());
        return *this;
    }

    ObjectBuilder& At(const engine::Vector3& position) {
        _object.GetTransform().SetPosition(position);
        return *this;
    }

    // The object, still inactive (to build children under it first).
    engine::GameObject& Object() const { return _object; }

    engine::GameObject& Activate() {
        _object.SetActive(true);
        return _object;
    }

    // Activates and returns its first T.
    template <class T>
    T& Activate() {
        _object.SetActive(true);
        return *_object.GetComponent<T>();
    }

private:
    engine::GameObject& _object;
};

}  // namespace harness
