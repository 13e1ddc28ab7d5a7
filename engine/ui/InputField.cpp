/*
 * Holds a field's text to its character limit and raises events as text or focus changes. Both
 * text setters cut through Truncate, and a new limit sends the current text through SetText again.
 */
#include "engine/ui/InputField.h"

namespace engine::ui {

std::string InputField::Truncate(const std::string& value, int32_t limit) {
    if (limit <= 0) return value;
    int32_t characters = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // Continuation bytes (10xxxxxx) belong to the character already counted.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
        // With limit 2, "aéb" is cut at the b, keeping three bytes for two characters.
        if (characters == limit) return value.substr(0, i);
        ++characters;
    }
    return value;
}

void InputField::SetText(const std::string& value) {
    std::string next = Truncate(value, characterLimit);
    // Compared after the cut, so adding to a full field raises nothing.
    if (next == text) return;
    text = std::move(next);
    OnValueChanged.Raise(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) { text = Truncate(value, characterLimit); }

void InputField::SetCharacterLimit(int32_t limit) {
    characterLimit = limit;
    SetText(text);
}

bool InputField::ActivateInputField() {
    if (!IsInteractable()) return false;
    _focused = true;
    return true;
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the event, so a listener that deactivates the field again does not raise it
    // twice.
    _focused = false;
    OnEndEdit.Raise(text);
}

void InputField::OnDisable() { DeactivateInputField(); }

}  // namespace engine::ui
