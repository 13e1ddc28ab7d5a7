/*
 * Runs the alert animation one at a time, guarded by a visible flag that Show sets and the
 * runnable's events clear.
 */
#include "game/gameplay/terminal/TerminalAlertView.h"

namespace game {

void TerminalAlertView::Awake() {
    if (AbstractRunnable* runnable = showRunnable.Get()) {
        _subscriptions.push_back(
            runnable->Events().onComplete.Connect(this, &TerminalAlertView::OnRunnableFinished));
        // Stopping counts as finishing too; otherwise an interrupted run would leave the flag set
        // and block later alerts.
        _subscriptions.push_back(
            runnable->Events().onStopped.Connect(this, &TerminalAlertView::OnRunnableFinished));
    }
}

void TerminalAlertView::Show() {
    AbstractRunnable* runnable = showRunnable.Get();
    if (_isVisible || !runnable) return;
    // Marked first: a runnable with nothing to animate completes inside Run.
    _isVisible = true;
    runnable->Run();
}

void TerminalAlertView::OnDisable() {
    if (AbstractRunnable* runnable = showRunnable.Get()) {
        runnable->Stop();
        runnable->SetFinishState();
    }
    // Cleared directly as well, so the alert can show again once re-enabled.
    _isVisible = false;
}

void TerminalAlertView::OnDestroy() { _subscriptions.clear(); }

}  // namespace game
