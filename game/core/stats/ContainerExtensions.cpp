/*
 * Builds one stat of the wanted type, fills its fields and hands it to the container. The three
 * methods follow the same steps and differ in the type and in where the bounds come from.
 */
#include "game/core/stats/ContainerExtensions.h"

#include <string>

#include "game/core/stats/Ids.h"

namespace game {

void ContainerExtensions::AddFloatParameter(ContainerModel& model, std::string_view name, float current,
                                            float min, float max) {
    auto stat = std::make_shared<FloatStatsModel>();
    stat->id = Ids::Id();
    stat->name = std::string(name);
    stat->max = max;
    stat->min = min;
    // Written directly, since a setter could react to bounds that are not yet complete.
    stat->value = current;
    model.AddFloat(std::move(stat));
}

void ContainerExtensions::AddIntParameter(ContainerModel& model, std::string_view name, int32_t current,
                                          int32_t min, int32_t max) {
    auto stat = std::make_shared<IntStatsModel>();
    stat->id = Ids::Id();
    stat->name = std::string(name);
    stat->max = max;
    stat->min = min;
    stat->value = current;
    model.AddInt(std::move(stat));
}

void ContainerExtensions::AddBoolParameter(ContainerModel& model, std::string_view name, bool current) {
    auto stat = std::make_shared<BoolStatsModel>();
    stat->id = Ids::Id();
    stat->name = std::string(name);
    // With these bounds a flag that is true counts as being at its maximum, and false as being at
    // its minimum.
    stat->max = true;
    stat->min = false;
    stat->value = current;
    model.AddBool(std::move(stat));
}

}  // namespace game
