#pragma once

#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

class AdvertsServiceData : public engine::DataAsset {
public:
    std::string privacyUrl;
    // False disables every advert: nothing is ever available.
    bool production = false;

    const std::string& PrivacyUrl() const { return privacyUrl; }
    bool Production() const { return production; }

    ENGINE_FIELDS(AdvertsServiceData, privacyUrl, production)
};

}  // namespace game
