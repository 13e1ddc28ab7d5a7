#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Application;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Image;

// The UI's event system. The enabled ones form a list per application and the first is the
// current one, so a scene that brings its own while the persistent one lives does not take
// over. Pointer positions belong to the application, not to an instance: input code keeps
// reporting them while event systems come and go.
class EventSystem : public Component {
public:
    // Pointer id of the mouse; touches use their finger ids.
    static constexpr int32_t MousePointerId = -1;

    // The current event system of the running application, or null.
    static EventSystem* Current();
    // Makes an enabled event system the current one.
    static void SetCurrent(EventSystem& eventSystem);

    // Screen position of a pointer in pixels; input code reports it.
    void SetPointerPosition(int32_t pointerId, Vector2 position);
    // The pointer went away (a touch ended): it is over nothing.
    void ReleasePointer(int32_t pointerId);
    // The same for an application, whether or not an event system exists in it yet.
    static void SetPointerPosition(Application& app, int32_t pointerId, Vector2 position);
    static void ReleasePointer(Application& app, int32_t pointerId);
    std::optional<Vector2> GetPointerPosition(int32_t pointerId) const;

    // Whether the pointer is over an active, enabled raycast-target Image that no disabled
    // Canvas hides and no CanvasGroup lets rays through.
    bool IsPointerOverGameObject(int32_t pointerId = MousePointerId) const;
    // The object of the topmost such Image, or null.
    GameObject* RaycastPointer(int32_t pointerId = MousePointerId) const;

    void SetSelectedGameObject(GameObject* selected);
    GameObject* GetSelectedGameObject() const { return _selected.Get(); }

    ENGINE_FIELDS(EventSystem)

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> _selected;
};

// The topmost raycast-target Image at a screen point across the loaded scenes (highest canvas
// sortingOrder, then last in hierarchy order); null if none.
Image* RaycastImage(Vector2 point);

}  // namespace engine::ui
