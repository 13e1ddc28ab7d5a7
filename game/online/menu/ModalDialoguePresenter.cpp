/*
 * Runs the menu's dialog and its progress screen. Each fixed alert or warning picks its localized
 * texts and goes through ShowNotification or ShowQuestion, which store the callbacks and then call
 * Show to fill and open the screen. A later click closes the screen and runs the stored callback.
 */
#include "game/online/menu/ModalDialoguePresenter.h"

#include <utility>

#include "game/core/localization/Ln.h"

namespace game {

// The clicks are connected once here, not per dialog: the same two handlers serve every dialog,
// and only the stored callbacks differ.
ModalDialoguePresenter::ModalDialoguePresenter(std::shared_ptr<ModalDialogueView> view)
    : _view(std::move(view)) {
    if (auto* accept = _view->AcceptButton())
        _subscriptions.push_back(accept->OnClick.Connect(this, &ModalDialoguePresenter::OnAccept));
    if (auto* cancel = _view->CancelButton())
        _subscriptions.push_back(cancel->OnClick.Connect(this, &ModalDialoguePresenter::OnCancel));
}

// The screen goes on last, so texts and buttons are already right when it appears. Cancel is set
// on every call because the dialog before may have left it the other way: a notification hides it,
// and a question after that has to bring it back.
void ModalDialoguePresenter::Show(const std::string& title, const std::string& message, bool withCancel) {
    if (auto* text = _view->Title()) text->SetText(title);
    if (auto* text = _view->Message()) text->SetText(message);
    if (auto* accept = _view->AcceptButton()) accept->GetGameObject().SetActive(true);
    if (auto* cancel = _view->CancelButton()) cancel->GetGameObject().SetActive(withCancel);
    if (auto* screen = _view->Screen()) screen->SetActive(true);
}

void ModalDialoguePresenter::ShowNotification(const std::string& title, const std::string& message,
                                              Callback acceptCallback) {
    _acceptCallback = std::move(acceptCallback);
    // Drops what an earlier question may have left, so its cancel action does not linger behind a
    // notification.
    _cancelCallback = nullptr;
    Show(title, message, false);
}

// Both callbacks are replaced together before the screen opens. Either may be null, and then the
// click just closes the dialog.
void ModalDialoguePresenter::ShowQuestion(const std::string& title, const std::string& message,
                                          Callback acceptCallback, Callback cancelCallback) {
    _acceptCallback = std::move(acceptCallback);
    _cancelCallback = std::move(cancelCallback);
    Show(title, message, true);
}

void ModalDialoguePresenter::OnAccept() {
    // Closed before the callback runs: in the other order, a dialog opened by the callback would
    // be hidden at once.
    if (auto* screen = _view->Screen()) screen->SetActive(false);
    // Taken first: the callback may open the next dialog, which sets its own.
    if (auto callback = std::exchange(_acceptCallback, nullptr)) callback();
}

void ModalDialoguePresenter::OnCancel() {
    if (auto* screen = _view->Screen()) screen->SetActive(false);
    // The exchange leaves null behind, so another click without a new dialog runs nothing. The
    // accept callback stays stored until the next dialog replaces it.
    if (auto callback = std::exchange(_cancelCallback, nullptr)) callback();
}

// Ends the click handling only; the stored callbacks and the screen's state are left as they are.
void ModalDialoguePresenter::Dispose() { _subscriptions.clear(); }

void ModalDialoguePresenter::AlertCheckHostInputs() {
    ShowNotification(Ln::Alert(), Ln::AlertHostCheckInputs(), nullptr);
}

void ModalDialoguePresenter::AlertCheckClientInputs() {
    ShowNotification(Ln::Alert(), Ln::AlertClientCheckInputs(), nullptr);
}

void ModalDialoguePresenter::AlertUnableToJoinHost(const std::string& error) {
    ShowNotification(Ln::Alert(), Ln::AlertUnableToJoinHost(error), nullptr);
}

void ModalDialoguePresenter::AlertUnableToCreateHost(const std::string& error) {
    ShowNotification(Ln::Alert(), Ln::AlertUnableToCreateHost(error), nullptr);
}

// Reuses the message for a failed host creation, with the localized lonely-host text in place of
// an error string.
void ModalDialoguePresenter::AlertUnableToCreateLonelyHost() {
    ShowNotification(Ln::Alert(), Ln::AlertUnableToCreateHost(Ln::AlertHostIsLonely()), nullptr);
}

void ModalDialoguePresenter::AlertHostLeaveRoom(Callback acceptCallback) {
    ShowNotification(Ln::Alert(), Ln::AlertHostLeaveRoom(), std::move(acceptCallback));
}

// With no cancel callback, the caller hears of Accept alone.
void ModalDialoguePresenter::WarningHostLeaveRoom(Callback acceptCallback) {
    ShowQuestion(Ln::Warning(), Ln::WarningHostLeaveRoom(), std::move(acceptCallback), nullptr);
}

void ModalDialoguePresenter::WarningHostPlayGame(Callback acceptCallback) {
    ShowQuestion(Ln::Warning(), Ln::WarningHostPlayGame(), std::move(acceptCallback), nullptr);
}

// The animation starts once the screen is on, and Hide stops it before the screen goes off, so it
// is not left running on a hidden screen.
void ProgressPresenter::Show() {
    if (auto* screen = _view->Screen()) screen->SetActive(true);
    if (auto* flickering = _view->Flickering()) flickering->Run();
}

void ProgressPresenter::Hide() {
    if (auto* flickering = _view->Flickering()) flickering->Stop();
    if (auto* screen = _view->Screen()) screen->SetActive(false);
}

}  // namespace game
