/*
 * Declares the scene component that owns the flashlight controller and supplies its unit view and
 * light. The controller takes both references when it is constructed, so they have to be set
 * before injection, and later changes to them do not reach it.
 */
#pragma once

#include <memory>

#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/render/Light.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/units/UnitView.h"

namespace game {

class CharacterFlashlight;
class DatabaseService;
class InventoryService;

// The body's own light, shown while a switched-on flashlight is stowed in its inventory.
class CharacterFlashlightView : public engine::Component, public engine::di::IInjectable {
public:
    // The unit whose inventory is followed; if empty, the light stays off.
    engine::Ref<UnitView> unitView;
    engine::Ref<engine::render::Light> flashlight;
    ENGINE_FIELDS(CharacterFlashlightView, unitView, flashlight)

    CharacterFlashlightView();
    // Out of line, since CharacterFlashlight is only forward declared here.
    ~CharacterFlashlightView() override;

    void Inject(engine::di::IObjectResolver& resolver) override;
    // A second call replaces the first controller.
    void Construct(std::shared_ptr<InventoryService> inventoryService,
                   std::shared_ptr<DatabaseService> databaseService);

    UnitView* GetUnitView() const { return unitView.Get(); }
    engine::render::Light* GetFlashlight() const { return flashlight.Get(); }
    // Null before Construct; after OnDestroy it still returns the controller, by then disposed.
    CharacterFlashlight* GetController() const { return _flashlightController.get(); }

protected:
    void OnDestroy() override;

private:
    std::unique_ptr<CharacterFlashlight> _flashlightController;
};

}  // namespace game
