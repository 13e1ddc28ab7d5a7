#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/settings/SettingsPresenter.h"
#include "game/gameplay/drop/ActionFeature.h"
#include "game/gameplay/hud/UIPlayerInputView.h"
#include "game/gameplay/interaction/InteractionFeature.h"

namespace game {

// Shows the context buttons that can act: interact while the ray holds something usable, drop
// while something is in the hands, action while that has an action; the settings button opens
// the settings screen. The buttons keep the scene's state until the first change.
class UIPlayerInputPresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<KPlayerInteractionRaycast, UIPlayerInputView, SettingsPresenter,
                                      InteractionFeature, ActionFeature, IPlayerFacade>;

    UIPlayerInputPresenter(std::shared_ptr<KPlayerInteractionRaycast> raycast,
                           std::shared_ptr<UIPlayerInputView> view,
                           std::shared_ptr<SettingsPresenter> settings,
                           std::shared_ptr<InteractionFeature> interaction,
                           std::shared_ptr<ActionFeature> action, std::shared_ptr<IPlayerFacade> player);

    void Dispose() override { _subscriptions.clear(); }

private:
    void OnInteractionReceiverChanged(UnitView* receiver);
    void OnCurrentItemChanged(const std::shared_ptr<ItemModel>& item);

    std::shared_ptr<UIPlayerInputView> _view;
    std::shared_ptr<SettingsPresenter> _settings;
    std::shared_ptr<KPlayerInteractionRaycast> _raycast;
    std::shared_ptr<InteractionFeature> _interaction;
    std::shared_ptr<ActionFeature> _action;
    std::shared_ptr<IPlayerFacade> _player;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
