/*
 * Simulates a display with state held as a module of the current application. The device
 * resolution, the game's last request and the effective size are stored separately, and both
 * setters overwrite the effective size.
 */
#include "engine/render/Screen.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine::render {

namespace {

struct ScreenState {
    explicit ScreenState(Application&) {}
    Resolution device{1920, 1080, 60};
    int32_t width = 1920;
    int32_t height = 1080;
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    bool fullScreen = true;
    int32_t changes = 0;
};

ScreenState& State() { return Application::Require().Module<ScreenState>(); }

}  // namespace

int32_t Screen::Width() { return State().width; }
int32_t Screen::Height() { return State().height; }
Resolution Screen::CurrentResolution() { return State().device; }

// The recorded request, the full-screen flag and the change counter stay as they are. After a
// 1280x720 request, a device change to 2560x1440 makes Width() 2560 while RequestedWidth() is
// still 1280.
void Screen::SetCurrentResolution(int32_t width, int32_t height, int32_t refreshRate) {
    auto& s = State();
    s.device = Resolution{width, height, refreshRate};
    s.width = width;
    s.height = height;
}

void Screen::SetResolution(int32_t width, int32_t height, bool fullScreen) {
    // Checked before any write, so a refused call leaves the size, the full-screen flag and the
    // counter untouched.
    if (width <= 0 || height <= 0) {
        Log::Warning("Screen.SetResolution ignored an invalid size " + std::to_string(width) + "x" +
                     std::to_string(height));
        return;
    }
    auto& s = State();
    s.requestedWidth = width;
    s.requestedHeight = height;
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    ++s.changes;
}

int32_t Screen::RequestedWidth() { return State().requestedWidth; }
int32_t Screen::RequestedHeight() { return State().requestedHeight; }
bool Screen::IsFullScreen() { return State().fullScreen; }
void Screen::SetFullScreen(bool fullScreen) { State().fullScreen = fullScreen; }
int32_t Screen::ResolutionChangeCount() { return State().changes; }

}  // namespace engine::render
