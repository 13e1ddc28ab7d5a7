#pragma once

#include <cstdint>

namespace engine::render {

struct Resolution {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 60;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// The display of the running application. There is no window: the device's resolution is
// whatever the runner or a test says it is (1920x1080 until then), and a game's request for
// a render resolution is recorded so that tests can assert it. Width() and Height() follow
// whichever of the two was set last, as the window would.
class Screen {
public:
    static int32_t Width();
    static int32_t Height();
    static Resolution CurrentResolution();

    // The simulated device changed (another monitor, a rotated phone).
    static void SetCurrentResolution(int32_t width, int32_t height, int32_t refreshRate = 60);

    // The game's request; non-positive sizes are refused with a warning.
    static void SetResolution(int32_t width, int32_t height, bool fullScreen);
    // The last accepted request, 0x0 before any.
    static int32_t RequestedWidth();
    static int32_t RequestedHeight();
    static bool IsFullScreen();
    static void SetFullScreen(bool fullScreen);
    // Accepted SetResolution calls so far, repeats of the same size included.
    static int32_t ResolutionChangeCount();
};

}  // namespace engine::render
