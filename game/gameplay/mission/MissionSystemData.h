#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/Reaction.h"
#include "game/gameplay/mission/QuotaData.h"

namespace game {

// The crew's contract: the quota ladder (ascending per-player quotas with their deadlines),
// how quotas grow past its end, and the banners' sounds and timing.
class MissionSystemData : public engine::DataAsset {
public:
    engine::AssetRef<Reaction> showDayReaction;
    engine::AssetRef<Reaction> showFiredReaction;
    engine::AssetRef<Reaction> showCompleteReaction;
    float delayCompleteAction = 5.0f;
    QuotaData defaultQuota;
    std::vector<QuotaData> quotas;
    int32_t maxQuotaPerDay = 300;
    int32_t maxDeadline = 5;
    int32_t dynamicQuotaIncrement = 100;

    ENGINE_FIELDS(MissionSystemData, showDayReaction, showFiredReaction, showCompleteReaction,
                  delayCompleteAction, defaultQuota, quotas, maxQuotaPerDay, maxDeadline,
                  dynamicQuotaIncrement)
};

}  // namespace game
