/*
 * Gives a component access to its game object and, through it, to the transform, application and
 * name. Everything hangs on one back pointer that becomes null when the object is freed: the
 * getters then throw, while the name and the active check still answer.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject& Component::GetGameObject() const {
    if (!_gameObject) throw NullReferenceException("The component's game object has been destroyed");
    return *_gameObject;
}

Transform& Component::GetTransform() const { return GetGameObject().GetTransform(); }

Application& Component::GetApplication() const { return GetGameObject().GetApplication(); }

const std::string& Component::GetName() const {
    static const std::string none = "(destroyed)";
    return _gameObject ? _gameObject->GetName() : none;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The manager reads the new flag to choose between enabling and disabling, so the flag is
    // written first.
    if (_gameObject) _gameObject->GetManager().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->ActiveInHierarchy();
}

std::string Component::GetTypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last scope separator: engine::Transform becomes Transform.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
