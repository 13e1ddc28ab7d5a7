/*
 * Connects a scene object's life to the unit service, with _isStarted deciding whether Construct
 * or Start does the registering.
 */
#include "game/core/units/UnitView.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "game/core/units/UnitService.h"

namespace game {

void UnitView::Inject(engine::di::IObjectResolver& resolver) { Construct(resolver.Resolve<UnitService>()); }

void UnitView::Construct(std::shared_ptr<UnitService> unitService) {
    _unitService = std::move(unitService);
    // When injection comes first, the flag is still false and Start registers the view; when Start
    // came first, it found no service, so the view registers here.
    if (_isStarted && _unitService) _unitService->Register(*this);
}

void UnitView::Start() {
    if (_unitService) _unitService->Register(*this);
    // Set after the call above, so IsUnitStarted still answers false while the registers handle
    // this view.
    _isStarted = true;
}

void UnitView::OnDestroy() {
    if (_unitService) _unitService->Unregister(*this);
}

const UnitData& UnitView::GetUnitData() const {
    if (const UnitData* unitData = data.Get()) return *unitData;
    throw engine::NullReferenceException("The unit view on '" + GetName() + "' has no unit data");
}

engine::Vector3 UnitView::GetPosition() const { return GetTransform().GetPosition(); }

engine::Quaternion UnitView::GetRotation() const { return GetTransform().GetRotation(); }

}  // namespace game
