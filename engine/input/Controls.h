#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::input {

// The device layouts a control path may name ("<Keyboard>/w"). Keyboard, gamepad and
// touchscreen exist headless and are driven by code, tests and input scripts; the others are
// known so that an asset may bind them, but no such device is ever present.
enum class DeviceKind : uint8_t { Keyboard, Gamepad, Touchscreen, Mouse, Pen, Joystick, XRController };

const char* LayoutName(DeviceKind kind);
// The layout of that name, case-insensitive ("Keyboard", "touchscreen").
std::optional<DeviceKind> FindLayout(std::string_view name);

// The keyboard's keys, by the names control paths use (case-insensitive): "a".."z",
// "digit0".."digit9", "space", "enter", "escape", "tab", "backspace", "leftShift",
// "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt", "upArrow", "downArrow",
// "leftArrow", "rightArrow", "f1".."f12".
enum class Key : uint8_t {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // clang-format on
    Count
};

std::optional<Key> FindKey(std::string_view name);
const char* KeyName(Key key);

// The gamepad's two-axis controls ("leftStick", "rightStick", "dpad").
enum class GamepadStick : uint8_t { LeftStick, RightStick, Dpad, Count };

const char* StickName(GamepadStick stick);

// Which part of a two-axis control a path reads: all of it, or one direction or axis of it
// ("<Gamepad>/leftStick/up" is the stick's upward deflection, 0 to 1).
enum class StickPart : uint8_t { Whole, Up, Down, Left, Right, X, Y };

// A touchscreen's controls: the position of its primary touch, and whether any touch is down.
// "touch*" and "primaryTouch" both read these (the engine keeps no per-finger controls).
enum class TouchControl : uint8_t { Position, Press };

// What a control reads: a float (a button 0 or 1, an axis) or a two-axis value.
enum class ControlType : uint8_t { Button, Axis, Vector2 };

const char* ToString(ControlType type);

// A parsed control path. `modeled` is false for paths that are well formed but name nothing
// this engine has (another layout, a usage such as "*/{Submit}"): they bind to no control.
struct ControlPath {
    std::string text;
    bool modeled = false;
    DeviceKind device = DeviceKind::Keyboard;
    ControlType type = ControlType::Button;
    Key key = Key::A;
    GamepadStick stick = GamepadStick::LeftStick;
    StickPart part = StickPart::Whole;
    TouchControl touch = TouchControl::Position;
};

// "<Layout>/control[/part]" or "*/{Usage}". On a malformed path or an unknown control of a
// modeled device returns nothing and says why in `error`.
std::optional<ControlPath> ParseControlPath(std::string_view text, std::string& error);

}  // namespace engine::input
