#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/render/Curves.h"

namespace game {

// The day clock and what follows from it: sun, ambient and sky over the day, the dungeon's
// colour, the background sound levels. Defaults are the constructor's; a clock speed of 0
// stands the clock still, so the game's asset sets a working value.
class WeatherSystemData : public engine::DataAsset {
public:
    engine::render::AnimationCurve sunIntensityCurve;
    engine::render::Gradient ambientColorGradient;
    engine::Color dungeonAmbientColor{0.0f, 0.0f, 0.0f, 0.0f};
    float shadowMinimalSunIntensity = 0.0f;
    float timeInitial = 0.0f;
    float timeCycle = 24.0f;
    float timeSpeed = 0.0f;
    float shipEngineVolume = 0.95f;
    float outdoorVolume = 0.85f;
    float indoorVolume = 1.0f;
    float fadeVolumeDuration = 1.0f;
    engine::render::Gradient simpleSkyColorGradient;

    ENGINE_FIELDS(WeatherSystemData, sunIntensityCurve, ambientColorGradient, dungeonAmbientColor,
                  shadowMinimalSunIntensity, timeInitial, timeCycle, timeSpeed, shipEngineVolume,
                  outdoorVolume, indoorVolume, fadeVolumeDuration, simpleSkyColorGradient)
};

}  // namespace game
