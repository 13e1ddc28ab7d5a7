/*
 * Declares two presenters for what can cover the menu: one tells or asks and reports back through
 * callbacks, the other only goes on and off. The dialog's presenter holds state between opening
 * and the click that answers it, while the progress one holds nothing but its view.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/online/menu/MenuViews.h"

namespace game {

// The menu's one dialog and its fixed alerts and questions. A new dialog replaces what the
// dialog showed before: there is no queue.
class ModalDialoguePresenter : public engine::IDisposable {
public:
    using Callback = std::function<void()>;
    using Inject = engine::di::Inject<ModalDialogueView>;

    explicit ModalDialoguePresenter(std::shared_ptr<ModalDialogueView> view);

    void ShowNotification(const std::string& title, const std::string& message, Callback acceptCallback);
    void ShowQuestion(const std::string& title, const std::string& message, Callback acceptCallback,
                      Callback cancelCallback);
    // Connected to the view's buttons; a direct call has the same effect as the click.
    void OnAccept();
    void OnCancel();
    void Dispose() override;

    void AlertCheckHostInputs();
    void AlertCheckClientInputs();
    void AlertUnableToJoinHost(const std::string& error);
    void AlertUnableToCreateHost(const std::string& error);
    void AlertUnableToCreateLonelyHost();
    void AlertHostLeaveRoom(Callback acceptCallback);
    void WarningHostLeaveRoom(Callback acceptCallback);
    void WarningHostPlayGame(Callback acceptCallback);

private:
    // Only fills and opens the screen, so the callbacks have to be stored before it is called.
    void Show(const std::string& title, const std::string& message, bool withCancel);

    std::shared_ptr<ModalDialogueView> _view;
    // Null when there is nothing to run; the click that uses it takes it out, so it runs at most
    // once per dialog.
    Callback _acceptCallback;
    Callback _cancelCallback;
    std::vector<engine::Subscription> _subscriptions;
};

// Shows the progress screen with its flickering animation.
class ProgressPresenter {
public:
    using Inject = engine::di::Inject<ProgressView>;

    explicit ProgressPresenter(std::shared_ptr<ProgressView> view) : _view(std::move(view)) {}

    // Calls are not counted: a single Hide turns the screen off however many times Show came
    // before.
    void Show();
    void Hide();

private:
    std::shared_ptr<ProgressView> _view;
};

}  // namespace game
