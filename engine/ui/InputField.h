#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A one-line text entry. The text is UTF-8; characterLimit counts characters (code points),
// 0 meaning no limit, so a limit never cuts a character in half.
class InputField : public Selectable {
public:
    std::string text;
    int32_t characterLimit = 0;

    // Raised with the new text whenever it changes through SetText.
    Event<const std::string&> OnValueChanged;
    // Raised with the final text when editing ends (submit or focus lost).
    Event<const std::string&> OnEndEdit;

    const std::string& GetText() const { return text; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    int32_t GetCharacterLimit() const { return characterLimit; }
    // Re-applies the limit to the current text, notifying if it shortened it.
    void SetCharacterLimit(int32_t limit);

    // Focus: only an interactable field can take it.
    bool ActivateInputField();
    // Ends editing if the field was focused.
    void DeactivateInputField();
    bool IsFocused() const { return _focused; }

    // The text cut to `limit` characters (no cut when limit <= 0).
    static std::string Truncate(const std::string& value, int32_t limit);

    ENGINE_FIELDS_DERIVED(InputField, Selectable, text, characterLimit)

protected:
    void OnDisable() override;

private:
    bool _focused = false;
};

}  // namespace engine::ui
