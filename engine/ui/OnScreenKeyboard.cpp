/*
 * Models the keyboard as plain state: Open starts an edit, and Close, Done or Cancel ends it by
 * setting the status. These three and SetText do nothing unless it is open, so the first ending
 * stands until the next Open.
 */
#include "engine/ui/OnScreenKeyboard.h"

#include "engine/core/Application.h"
#include "engine/ui/InputField.h"

namespace engine::ui {

OnScreenKeyboard::OnScreenKeyboard(Application&) {}

OnScreenKeyboard& OnScreenKeyboard::Current() { return Application::Require().Module<OnScreenKeyboard>(); }

void OnScreenKeyboard::Open(const std::string& text, int32_t characterLimit, const std::string& placeholder) {
    _characterLimit = characterLimit;
    _placeholder = placeholder;
    _text = InputField::Truncate(text, characterLimit);
    _status = Status::Visible;
    // Stays true from here on. The status starts as Done, so this flag tells a keyboard that was
    // never opened from one that was confirmed.
    _opened = true;
    ++_openCount;
}

void OnScreenKeyboard::Close() {
    if (IsOpen()) _status = Status::LostFocus;
}

void OnScreenKeyboard::SetText(const std::string& text) {
    if (IsOpen()) _text = InputField::Truncate(text, _characterLimit);
}

void OnScreenKeyboard::Done() {
    if (IsOpen()) _status = Status::Done;
}

void OnScreenKeyboard::Cancel() {
    if (IsOpen()) _status = Status::Canceled;
}

const char* ToString(OnScreenKeyboard::Status status) {
    switch (status) {
        case OnScreenKeyboard::Status::Visible:
            return "Visible";
        case OnScreenKeyboard::Status::Done:
            return "Done";
        case OnScreenKeyboard::Status::Canceled:
            return "Canceled";
        case OnScreenKeyboard::Status::LostFocus:
            return "LostFocus";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

}  // namespace engine::ui
