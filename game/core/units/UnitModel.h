#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/core/stats/ContainerModel.h"

namespace game {

// The state of one registered unit: its running id, its kind and identity, and exactly the
// stats its kind needs.
class UnitModel {
public:
    UnitModel() = default;
    virtual ~UnitModel() = default;
    UnitModel(const UnitModel&) = delete;
    UnitModel& operator=(const UnitModel&) = delete;

    // From Ids when the model is built; unique for the run.
    int32_t runtimeId = 0;
    // The type id of the unit's data (the catalogue key).
    std::string typeId;
    // The id of the view's UnitId; none when the view has none.
    std::optional<std::string> unitId;
    ContainerModel stats;
};

class PlayerModel final : public UnitModel {};

class MonsterModel final : public UnitModel {};

class InteractableModel final : public UnitModel {};

class ItemModel final : public UnitModel {
public:
    // The owner id of the inventory that took the item last; 0 until one does (so an owner whose
    // model happens to have id 0 cannot be told from none).
    int32_t lastOwnerId = 0;
};

}  // namespace game
