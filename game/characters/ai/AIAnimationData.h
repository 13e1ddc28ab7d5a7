#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "game/core/utils/MinMax.h"

namespace game {

// How the next variant of a kind is chosen.
enum class CollectionOrder : int32_t {
    Sequence = 0,
    Random = 1,
};

// One clip of a monster with the speed it plays at and its length. Written beside the clip
// by the editor whenever a clip is assigned (`SetClip`).
class AIAnimationData : public engine::DataAsset {
public:
    engine::AssetRef<engine::anim::AnimationClip> clip;
    float speed = 1.0f;
    // Seconds, the clip's length.
    float duration = 0.0f;

    ENGINE_FIELDS(AIAnimationData, clip, speed, duration)

    const engine::anim::AnimationClip* Clip() const { return clip.Get(); }
    const std::shared_ptr<engine::anim::AnimationClip>& ClipAsset() const { return clip.asset; }
    float Speed() const { return speed; }
    // The time a variant is waited for: the clip's length times its speed value.
    float Duration() const { return duration * speed; }
    // The clip's events; none without a clip.
    const std::vector<engine::anim::AnimationEvent>& Events() const;

    // Assigning a clip takes its length as the duration; clearing it keeps the last one.
    void SetClip(std::shared_ptr<engine::anim::AnimationClip> value);
};

// One attack of a monster: its clip, the damage a hit deals and the dash it makes.
class AIAttackItem : public engine::DataAsset {
public:
    engine::AssetRef<AIAnimationData> clip;
    MinMaxFloat damage;
    // In the monster's local space.
    engine::Vector3 dash{0.0f, 0.0f, 0.0f};

    ENGINE_FIELDS(AIAttackItem, clip, damage, dash)

    const AIAnimationData* ClipData() const { return clip.Get(); }
    const MinMaxFloat& Damage() const { return damage; }
    const engine::Vector3& Dash() const { return dash; }
};

// The variants of one kind of animation.
struct AnimationCollection {
    std::vector<engine::AssetRef<AIAnimationData>> clips;
    CollectionOrder order = CollectionOrder::Sequence;

    ENGINE_FIELDS(AnimationCollection, clips, order)

    const std::vector<engine::AssetRef<AIAnimationData>>& Clips() const { return clips; }
    CollectionOrder Order() const { return order; }
    bool IsEmpty() const { return clips.empty(); }
};

// The attacks of one kind (melee or ranged).
struct AttackCollection {
    std::vector<engine::AssetRef<AIAttackItem>> items;
    CollectionOrder order = CollectionOrder::Sequence;

    ENGINE_FIELDS(AttackCollection, items, order)

    const std::vector<engine::AssetRef<AIAttackItem>>& Items() const { return items; }
    CollectionOrder Order() const { return order; }
    bool IsEmpty() const { return items.empty(); }
};

}  // namespace game
