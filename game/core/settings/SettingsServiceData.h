/*
 * Holds the designer-editable values the settings service starts from, with read access through
 * getters. The service copies the defaults into its own record and uses the two effect references
 * to switch the effects, so player changes never write to these default fields.
 */
#pragma once

#include <cstdint>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/render/RendererFeature.h"

namespace game {

// The default settings of a first run, and the two render effects the settings switch.
class SettingsServiceData : public engine::DataAsset {
public:
    // Either reference may be left empty; its getter then gives null, which the service checks
    // before switching.
    engine::AssetRef<engine::render::RendererFeature> featureVhs;
    engine::AssetRef<engine::render::RendererFeature> featureColors;
    // The initial values below stand until something overwrites them: quality level 0, 30 frames
    // per second, sensitivity 0.25, which the settings screen shows as 25.
    int32_t defaultQualityLevel = 0;
    int32_t defaultTargetFrameRate = 30;
    float defaultSensitivity = 0.25f;
    bool defaultColorCorrection = true;
    bool defaultInterference = true;
    bool defaultShadows = true;
    bool defaultSimpleSky = false;

    engine::render::RendererFeature* FeatureVhs() const { return featureVhs.asset.get(); }
    engine::render::RendererFeature* FeatureColors() const { return featureColors.asset.get(); }
    int32_t DefaultQualityLevel() const { return defaultQualityLevel; }
    int32_t DefaultTargetFrameRate() const { return defaultTargetFrameRate; }
    float DefaultSensitivity() const { return defaultSensitivity; }
    bool DefaultColorCorrection() const { return defaultColorCorrection; }
    bool DefaultInterference() const { return defaultInterference; }
    bool DefaultShadows() const { return defaultShadows; }
    bool DefaultSimpleSky() const { return defaultSimpleSky; }

    // Names each data field of the class; a new field has to be added here too to be part of the
    // list.
    ENGINE_FIELDS(SettingsServiceData, featureVhs, featureColors, defaultQualityLevel, defaultTargetFrameRate,
                  defaultSensitivity, defaultColorCorrection, defaultInterference, defaultShadows,
                  defaultSimpleSky)
};

}  // namespace game
