#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Application;
}

namespace engine::ui {

// The device's on-screen keyboard, one per application. Game code opens it and polls its
// status; tests and input scripts play the player's part through SetText, Done and Cancel.
class OnScreenKeyboard {
public:
    enum class Status : int32_t { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

    explicit OnScreenKeyboard(Application& app);

    static OnScreenKeyboard& Current();

    // Whether the device has one; a headless run is a desktop until told otherwise.
    bool IsSupported() const { return _supported; }
    void SetSupported(bool supported) { _supported = supported; }

    // Shows the keyboard editing `text`; characterLimit 0 means no limit.
    void Open(const std::string& text, int32_t characterLimit = 0, const std::string& placeholder = "");
    // Code hides it: the edit ends without the player confirming it.
    void Close();
    bool IsOpen() const { return _status == Status::Visible && _opened; }
    // Meaningful once opened; Visible while open.
    Status GetStatus() const { return _status; }
    bool WasOpened() const { return _opened; }
    int32_t OpenCount() const { return _openCount; }

    const std::string& GetText() const { return _text; }
    const std::string& GetPlaceholder() const { return _placeholder; }
    int32_t GetCharacterLimit() const { return _characterLimit; }

    // The player's side. Typing is ignored while the keyboard is not open.
    void SetText(const std::string& text);
    void Done();
    void Cancel();

private:
    std::string _text;
    std::string _placeholder;
    int32_t _characterLimit = 0;
    Status _status = Status::Done;
    bool _opened = false;
    bool _supported = false;
    int32_t _openCount = 0;
};

const char* ToString(OnScreenKeyboard::Status status);

}  // namespace engine::ui
