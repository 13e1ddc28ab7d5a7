/*
 * Shows or hides the HUD's interaction, drop and action buttons as the player's target and held
 * item change, and opens the settings from their button. It keeps no state of its own about the
 * buttons: each event works out their visibility afresh by asking the interaction and action
 * features.
 */
#include "game/gameplay/hud/UIPlayerInputPresenter.h"

namespace game {

namespace {

void Show(engine::GameObject* button, bool shown) {
    if (button) button->SetActive(shown);
}

}  // namespace

UIPlayerInputPresenter::UIPlayerInputPresenter(std::shared_ptr<KPlayerInteractionRaycast> raycast,
                                               std::shared_ptr<UIPlayerInputView> view,
                                               std::shared_ptr<SettingsPresenter> settings,
                                               std::shared_ptr<InteractionFeature> interaction,
                                               std::shared_ptr<ActionFeature> action,
                                               std::shared_ptr<IPlayerFacade> player)
    : _view(std::move(view)),
      _settings(std::move(settings)),
      _raycast(std::move(raycast)),
      _interaction(std::move(interaction)),
      _action(std::move(action)),
      _player(std::move(player)) {
    _subscriptions.push_back(_raycast->OnReceiverChangedEvent.Connect(
        this, &UIPlayerInputPresenter::OnInteractionReceiverChanged));
    _subscriptions.push_back(
        _player->OnCurrentItemChangedEvent().Connect(this, &UIPlayerInputPresenter::OnCurrentItemChanged));
    // The click goes straight to the settings presenter, with no handler here in between.
    if (engine::ui::Button* button = _view->SettingButton())
        _subscriptions.push_back(button->OnClick.Connect(_settings.get(), &SettingsPresenter::Show));
}

void UIPlayerInputPresenter::OnInteractionReceiverChanged(UnitView* receiver) {
    if (!_view->IsDestroyed()) Show(_view->InteractionButton(), _interaction->CanInteract(receiver));
}

// A null item means nothing is held and hides both buttons. The null test comes first in the
// action condition, so HasAction is asked only about a real item.
void UIPlayerInputPresenter::OnCurrentItemChanged(const std::shared_ptr<ItemModel>& item) {
    if (_view->IsDestroyed()) return;
    Show(_view->DropButton(), item != nullptr);
    Show(_view->ActionButton(), item && _action->HasAction(item));
}

}  // namespace game
