#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/render/Light.h"
#include "engine/render/Sky.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// The sun and the day-night sky of the level.
class WeatherView : public engine::Component {
public:
    engine::Ref<engine::render::Light> sun;
    engine::Ref<engine::render::SkyCycle> cycle;

    engine::render::Light* Sun() const { return sun.Get(); }
    engine::render::SkyCycle* Cycle() const { return cycle.Get(); }

    ENGINE_FIELDS(WeatherView, sun, cycle)
};

// The two groups of lights: the street's and the dungeon's.
class LightingView : public engine::Component {
public:
    engine::Ref<engine::GameObject> outdoor;
    engine::Ref<engine::GameObject> indoor;

    engine::GameObject* OutdoorLights() const { return outdoor.Get(); }
    engine::GameObject* IndoorLights() const { return indoor.Get(); }

    ENGINE_FIELDS(LightingView, outdoor, indoor)
};

// The ambience loops: outside, inside the dungeon, and the ship's engine.
class BackgroundSoundView : public engine::Component {
public:
    engine::Ref<engine::audio::AudioSource> outdoorSource;
    engine::Ref<engine::audio::AudioSource> indoorSource;
    engine::Ref<engine::audio::AudioSource> shipSource;

    engine::audio::AudioSource* OutdoorSource() const { return outdoorSource.Get(); }
    engine::audio::AudioSource* IndoorSource() const { return indoorSource.Get(); }
    engine::audio::AudioSource* ShipSource() const { return shipSource.Get(); }

    ENGINE_FIELDS(BackgroundSoundView, outdoorSource, indoorSource, shipSource)
};

// The clock on the HUD.
class UITimeView : public engine::Component {
public:
    engine::Ref<engine::ui::Text> time;

    engine::ui::Text* Time() const { return time.Get(); }

    ENGINE_FIELDS(UITimeView, time)
};

}  // namespace game
