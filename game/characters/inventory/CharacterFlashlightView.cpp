/*
 * Creates the flashlight controller when the services are injected and disposes it when the
 * component is destroyed.
 */
#include "game/characters/inventory/CharacterFlashlightView.h"

#include "game/characters/inventory/CharacterFlashlight.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/core/catalogue/DatabaseService.h"

namespace game {

CharacterFlashlightView::CharacterFlashlightView() = default;

// Defined here because the unique_ptr needs the complete CharacterFlashlight type to delete it.
CharacterFlashlightView::~CharacterFlashlightView() = default;

void CharacterFlashlightView::Inject(engine::di::IObjectResolver& resolver) {
    Construct(resolver.Resolve<InventoryService>(), resolver.Resolve<DatabaseService>());
}

void CharacterFlashlightView::Construct(std::shared_ptr<InventoryService> inventoryService,
                                        std::shared_ptr<DatabaseService> databaseService) {
    // The new controller is built before the assignment deletes the old one. Without this call the
    // old one's disposal would come last and darken a light the new one had just lit.
    if (_flashlightController) _flashlightController->Dispose();
    _flashlightController =
        std::make_unique<CharacterFlashlight>(*this, std::move(inventoryService), std::move(databaseService));
}

void CharacterFlashlightView::OnDestroy() {
    if (_flashlightController) _flashlightController->Dispose();
}

}  // namespace game
