#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "game/characters/camera/KPlayerCamera.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/inventory/IInventoryServiceListener.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/player/ILocalPlayer.h"
#include "game/characters/player/ILocalPlayerListener.h"
#include "game/characters/player/PlayerCharacterInputs.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/settings/SettingsService.h"
#include "game/core/units/IUnitListeners.h"
#include "game/core/units/UnitService.h"
#include "game/core/utils/IOrderedPostLateTickable.h"

namespace game {

class CharacterController;
class PlayerCharacterType;

// The local player's control: it turns this device's input into the movement, view and
// stamina use of one body, advances the camera rig and casts the interaction ray. It attaches
// to the body's unit while that unit is registered, and tells its listeners (the player facade)
// of the unit's presenter and inventory.
//
// Per frame: the post-tick reads the input into the body's input record; the ordered post-late
// tick moves the camera, turns the body's view and casts the ray (skipped while the camera is
// locked, that is while the player is dead).
class KPlayer : public ILocalPlayer,
                public engine::di::IStartable,
                public engine::di::IPostTickable,
                public IOrderedPostLateTickable,
                public engine::IDisposable,
                public IInventoryServiceListener,
                public IUnitListener<PlayerPresenter> {
public:
    using Inject = engine::di::Inject<InputMaster, InventoryService, UnitService, KPlayerCamera,
                                      PlayerCharacterView, KPlayerInteractionRaycast, SettingsService>;

    // Per second.
    static constexpr float LookLerpSpeed = 20.0f;

    engine::Event<const std::shared_ptr<InventoryController>&> OnInventoryRegisteredEvent;
    engine::Event<const std::shared_ptr<InventoryController>&> OnInventoryUnregisteredEvent;
    engine::Event<const std::shared_ptr<PlayerPresenter>&> OnPlayerRegisteredEvent;
    engine::Event<const std::shared_ptr<PlayerPresenter>&> OnPlayerUnregisteredEvent;

    // Sets the camera up on the body's follow point (ignoring the body's own colliders) and
    // listens to the inventory service and the player register, which replay what is already
    // registered: a registered body attaches inside the constructor.
    KPlayer(std::shared_ptr<InputMaster> input, std::shared_ptr<InventoryService> inventoryService,
            std::shared_ptr<UnitService> unitService, std::shared_ptr<KPlayerCamera> camera,
            std::shared_ptr<PlayerCharacterView> view,
            std::shared_ptr<KPlayerInteractionRaycast> playerRaycast,
            std::shared_ptr<SettingsService> settingsService);
    ~KPlayer() override;
    KPlayer(const KPlayer&) = delete;
    KPlayer& operator=(const KPlayer&) = delete;

    // Replays the held presenter, then the held inventory, before subscribing the listener.
    void AddListener(ILocalPlayerListener& listener) override;
    void RemoveListener(ILocalPlayerListener& listener) override;
    // The motor's current position; the body's transform once the motor is gone.
    engine::Vector3 GetPosition() const override;
    void Teleport(const engine::Vector3& position) override;
    void Teleport(const engine::Vector3& position, const engine::Quaternion& rotation) override;

    // Enables every input action.
    void Start() override;
    void PostTick() override;
    void PostLateTick() override;
    // Disables every input action and stops listening; the second call does nothing.
    void Dispose() override;

    void OnInventoryControllerRegistered(UnitView& view,
                                         const std::shared_ptr<InventoryController>& inventory) override;
    void OnInventoryControllerUnregistered(UnitView& view,
                                           const std::shared_ptr<InventoryController>& inventory) override;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;

    // What the body reads this frame, and the smoothed look handed to the camera.
    const PlayerCharacterInputs& GetInputs() const { return _inputs; }
    const engine::Vector3& GetLookInput() const { return _lookInputVector; }
    const std::shared_ptr<PlayerPresenter>& GetPlayerPresenter() const { return _playerPresenter; }
    const std::shared_ptr<InventoryController>& GetInventory() const { return _playerInventory; }

private:
    void OnSensitivityChanged();
    void OnDead(PlayerPresenter& presenter);
    void OnAlive(PlayerPresenter& presenter);
    void ResetInputs();
    void HandlePlayerInput();
    void HandleCameraInput();
    void UpdateStaminaStatsState();
    bool IsOwnUnit(const UnitView& view) const { return &view == _unitView.Get(); }
    // Null once the body's object is gone or while it has no character.
    CharacterController* Controller() const;
    engine::motor::CharacterMotor* Motor() const;

    std::shared_ptr<InventoryService> _inventoryService;
    std::shared_ptr<PlayerRegister> _players;
    std::shared_ptr<InputMaster> _input;
    engine::Ref<KPlayerCamera> _camera;
    engine::Ref<UnitView> _unitView;
    CharacterController* _characterController = nullptr;
    PlayerCharacterType* _playerCharacter = nullptr;
    std::shared_ptr<KPlayerInteractionRaycast> _playerRaycast;
    std::shared_ptr<SettingsService> _settingsService;
    std::shared_ptr<InventoryController> _playerInventory;
    std::shared_ptr<PlayerPresenter> _playerPresenter;
    const ContainerModel* _playerStats = nullptr;
    std::shared_ptr<BoolStatsModel> _useStamina;
    std::shared_ptr<FloatStatsModel> _stamina;
    float _sensitivity = 0.0f;
    engine::Vector3 _lookInputVector{0.0f, 0.0f, 0.0f};
    PlayerCharacterInputs _inputs;
    IStateInput& _stateInputs = _inputs;

    // The body whose controller and character type are held above; they live as long as it.
    engine::Ref<PlayerCharacterView> _view;
    std::vector<engine::Subscription> _presenterSubscriptions;
    engine::Subscription _sensitivitySubscription;
    bool _disposed = false;
};

}  // namespace game
