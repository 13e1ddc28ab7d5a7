#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "game/core/audio/SoundData.h"
#include "game/core/audio/SoundType.h"
#include "game/core/reactions/Reaction.h"

namespace game {

// Which of a reaction's sounds plays next.
enum class OrderType : int32_t { Random = 0, Ordered = 1 };

// A reaction that plays one of its sounds through the audio service: the next in array order
// (cycling, counted per asset and scene) or one drawn at random.
class ReactionSound final : public Reaction {
public:
    std::vector<engine::AssetRef<SoundData>> sounds;
    SoundType soundType = SoundType::Default3D;
    OrderType orderType = OrderType::Random;

    const std::vector<engine::AssetRef<SoundData>>& Sounds() const { return sounds; }
    SoundType GetSoundType() const { return soundType; }
    OrderType GetOrderType() const { return orderType; }

    ENGINE_FIELDS_DERIVED(ReactionSound, Reaction, sounds, soundType, orderType)
};

}  // namespace game
