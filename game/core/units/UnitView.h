#pragma once

#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/math/Types.h"
#include "engine/routines/RoutineHost.h"
#include "game/core/units/UnitData.h"
#include "game/core/units/UnitId.h"

namespace game {

class UnitService;

// Makes a scene object a unit. It registers with the unit service at the later of its
// injection and its first frame, and unregisters when it is destroyed; a view that is never
// injected never registers. Routines started on it end with its object.
class UnitView : public engine::RoutineHost, public engine::di::IInjectable {
public:
    // May be empty.
    engine::AssetRef<UnitId> id;
    // Required.
    engine::AssetRef<UnitData> data;

    ENGINE_FIELDS(UnitView, id, data)

    void Inject(engine::di::IObjectResolver& resolver) override;
    // The injection entry: stores the service, and registers at once if the first frame is over.
    void Construct(std::shared_ptr<UnitService> unitService);

    // Throws engine::NullReferenceException when the view has no data (a broken scene).
    const UnitData& GetUnitData() const;
    // Null when the view has no id.
    const UnitId* GetId() const { return id.Get(); }
    engine::Vector3 GetPosition() const;
    engine::Quaternion GetRotation() const;
    bool HasFeature(FeatureFlag feature) const { return GetUnitData().HasFeature(feature); }
    bool IsUnitStarted() const { return _isStarted; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<UnitService> _unitService;
    bool _isStarted = false;
};

}  // namespace game
