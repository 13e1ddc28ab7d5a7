/*
 * Copies a view's kind, features and optional id into the plain data that model factories read.
 */
#include "game/core/units/UnitCreationData.h"

#include "game/core/units/UnitView.h"

namespace game {

void UnitCreationData::FetchDataFromView(const UnitView& view) {
    const UnitData& data = view.GetUnitData();
    TypeId = data.TypeId();
    Category = data.Category();
    Subcategory = data.Subcategory();
    Features = data.Features();
    // Without an id the optional keeps its earlier value; the qualifier is needed because the
    // member UnitId hides the type.
    if (const game::UnitId* id = view.GetId()) UnitId = id->Id();
}

}  // namespace game
