/*
 * Runs the flash and flicker animations so that they do not play over each other. The flash's own
 * complete and stopped events clear the flag that holds back a second flash.
 */
#include "game/gameplay/hud/UIPlayerDamageView.h"

namespace game {

void UIPlayerDamageView::Awake() {
    if (AbstractRunnable* flash = FlashRunnable()) {
        _flashEnded.push_back(flash->Events().onComplete.Connect([this] { _isFlashed = false; }));
        _flashEnded.push_back(flash->Events().onStopped.Connect([this] { _isFlashed = false; }));
    }
}

void UIPlayerDamageView::Flash() {
    if (_isFlashed) return;
    AbstractRunnable* flash = FlashRunnable();
    if (!flash) return;
    // Set before Run, so that a flash that ends inside the call still leaves the flag cleared.
    _isFlashed = true;
    flash->Run();
}

void UIPlayerDamageView::StartAlert() {
    if (AbstractRunnable* flash = FlashRunnable()) flash->Stop();
    if (AbstractRunnable* flick = FlickRunnable()) flick->Run();
}

void UIPlayerDamageView::StopAlert() {
    if (AbstractRunnable* flick = FlickRunnable()) flick->Stop();
    if (AbstractRunnable* flash = FlashRunnable()) flash->SetFinishState();
}

// Both animations are stopped before the finish state is applied, so neither can draw over the
// rest look.
void UIPlayerDamageView::OnDisable() {
    if (AbstractRunnable* flash = FlashRunnable()) flash->Stop();
    if (AbstractRunnable* flick = FlickRunnable()) flick->Stop();
    if (AbstractRunnable* flash = FlashRunnable()) flash->SetFinishState();
}

}  // namespace game
