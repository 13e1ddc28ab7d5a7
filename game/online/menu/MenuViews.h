/*
 * Holds the scene references of the menu's three screens and no behaviour. The refs are listed in
 * ENGINE_FIELDS, and the presenters read them through the pointer getters. They test each pointer
 * for null before use, so a screen that lacks an element still works in part.
 */
#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/animation/AbstractRunnable.h"

namespace game {

// The menu's main screen.
class MainMenuView : public engine::Component {
public:
    engine::Ref<engine::ui::Button> playButton;
    engine::Ref<engine::ui::Button> privacyButton;
    engine::Ref<engine::ui::Button> settingsButton;
    engine::Ref<engine::ui::Button> onlineButton;

    engine::ui::Button* PlayButton() const { return playButton.Get(); }
    engine::ui::Button* PrivacyButton() const { return privacyButton.Get(); }
    engine::ui::Button* SettingsButton() const { return settingsButton.Get(); }
    engine::ui::Button* OnlineButton() const { return onlineButton.Get(); }

    ENGINE_FIELDS(MainMenuView, playButton, privacyButton, settingsButton, onlineButton)
};

// The one dialog of the menu: a notification (Accept) or a question (Accept and Cancel).
class ModalDialogueView : public engine::Component {
public:
    // Switched on and off to show or hide the dialog; the texts and buttons are set before it goes
    // on.
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::ui::Button> acceptButton;
    // Its game object is hidden for a notification and shown for a question, while Accept is shown
    // for both.
    engine::Ref<engine::ui::Button> cancelButton;

    engine::GameObject* Screen() const { return screen.Get(); }
    engine::ui::Text* Title() const { return title.Get(); }
    engine::ui::Text* Message() const { return message.Get(); }
    engine::ui::Button* AcceptButton() const { return acceptButton.Get(); }
    engine::ui::Button* CancelButton() const { return cancelButton.Get(); }

    ENGINE_FIELDS(ModalDialogueView, screen, title, message, acceptButton, cancelButton)
};

// Covers the menu while a lobby, relay or leave step runs.
class ProgressView : public engine::Component {
public:
    // Switched separately from the animation, which starts after this goes on and stops before it
    // goes off.
    engine::Ref<engine::GameObject> screen;
    // Held by its abstract type: the presenter needs only Run and Stop, so the kind of animation
    // can change without touching it.
    engine::Ref<AbstractRunnable> flickering;

    engine::GameObject* Screen() const { return screen.Get(); }
    AbstractRunnable* Flickering() const { return flickering.Get(); }

    ENGINE_FIELDS(ProgressView, screen, flickering)
};

}  // namespace game
