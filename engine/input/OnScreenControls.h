#pragma once

#include <optional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/input/Controls.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine::input {

// A UI element that drives a control while a touch holds it: `controlPath` names the control
// ("<Keyboard>/e", "<Gamepad>/leftStick"), which the input system's on-screen device of that
// layout provides, so bindings read it like the hardware's. The input system hands it the
// touches that begin on it (it needs a raycast-target Image on it or under it); code may call
// the pointer methods too. Hidden, disabled or destroyed, it lets its control go.
class OnScreenControl : public Component {
public:
    std::string controlPath;

    const std::string& GetControlPath() const { return controlPath; }
    // Lets the old control go first.
    void SetControlPath(std::string path);

    virtual void OnPointerDown(Vector2 position) = 0;
    virtual void OnDrag(Vector2 position) { (void)position; }
    virtual void OnPointerUp() = 0;

    ENGINE_FIELDS(OnScreenControl, controlPath)

protected:
    // The parsed path when it names a control of the kind this component drives; otherwise
    // logs why once and answers null.
    const ControlPath* Path();
    virtual bool Accepts(const ControlPath& path) const = 0;
    void SendButton(bool down);
    void SendStick(Vector2 value);

private:
    void ReleaseOnDisable() final;
    void SendRest();

    std::optional<ControlPath> _path;
    std::string _parsedText;
    bool _parsed = false;
    // A value other than rest is out on the control.
    bool _active = false;
};

// Presses a button control (a key) while held.
class OnScreenButton : public OnScreenControl {
public:
    void OnPointerDown(Vector2 position) override;
    void OnPointerUp() override;
    bool IsHeld() const { return _held; }

    ENGINE_FIELDS_DERIVED(OnScreenButton, OnScreenControl)

protected:
    bool Accepts(const ControlPath& path) const override;

private:
    bool _held = false;
};

// Moves a stick: the drag from where the touch began, divided by `movementRange` pixels and
// shortened to length 1; back to rest when the touch lifts.
class OnScreenStick : public OnScreenControl {
public:
    float movementRange = 50.0f;

    void OnPointerDown(Vector2 position) override;
    void OnDrag(Vector2 position) override;
    void OnPointerUp() override;

    ENGINE_FIELDS_DERIVED(OnScreenStick, OnScreenControl, movementRange)

protected:
    bool Accepts(const ControlPath& path) const override;

private:
    Vector2 _origin{0.0f, 0.0f};
    bool _dragging = false;
};

}  // namespace engine::input
