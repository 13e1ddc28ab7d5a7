#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::render {

// The sky dome a camera clearing with the skybox shows; drawn while enabled.
class Sky : public Component {
public:
    ENGINE_FIELDS(Sky)
};

// Drives a sky through a day: the time of day on a 0..24 scale sets the sun's place and the
// sky's colours. Nothing is drawn; the time and the enabled flags are state for the game to
// set and for tests to read.
class SkyCycle : public Component {
public:
    Ref<render::Sky> sky;
    float timeOfDay = 12.0f;

    render::Sky* GetSky() const { return sky.Get(); }
    float GetTimeOfDay() const { return timeOfDay; }
    void SetTimeOfDay(float value) { timeOfDay = value; }

    ENGINE_FIELDS(SkyCycle, sky, timeOfDay)
};

}  // namespace engine::render
