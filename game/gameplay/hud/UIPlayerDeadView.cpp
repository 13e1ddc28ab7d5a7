/*
 * Plays the death screen's show and hide animations. Taps are switched at the start of each,
 * without waiting for the animation, and Awake turns them off until the first Show.
 */
#include "game/gameplay/hud/UIPlayerDeadView.h"

#include "engine/ui/Canvas.h"

namespace game {

void UIPlayerDeadView::Awake() { SetTappable(false); }

void UIPlayerDeadView::Show() {
    _shown = true;
    SetTappable(true);
    if (AbstractRunnable* show = showRunnable.Get()) show->Run();
}

void UIPlayerDeadView::Hide() {
    _shown = false;
    SetTappable(false);
    if (AbstractRunnable* hide = hideRunnable.Get()) hide->Run();
}

void UIPlayerDeadView::OnDisable() {
    if (AbstractRunnable* title = pingPongTitleColorRunnable.Get()) title->Stop();
}

// Without a CanvasGroup on this object the call does nothing.
void UIPlayerDeadView::SetTappable(bool tappable) {
    if (auto* group = GetComponent<engine::ui::CanvasGroup>()) {
        group->interactable = tappable;
        group->blocksRaycasts = tappable;
    }
}

}  // namespace game
