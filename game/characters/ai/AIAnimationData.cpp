/*
 * Hands out a clip's events and assigns clips.
 */
#include "game/characters/ai/AIAnimationData.h"

namespace game {

const std::vector<engine::anim::AnimationEvent>& AIAnimationData::Events() const {
    // Static, so the reference returned without a clip stays valid.
    static const std::vector<engine::anim::AnimationEvent> kNone;
    return clip ? clip->GetEvents() : kNone;
}

void AIAnimationData::SetClip(std::shared_ptr<engine::anim::AnimationClip> value) {
    if (value) duration = value->GetLength();
    clip.address = value ? value->GetName() : std::string();
    // Moved last, because the lines above still read it.
    clip.asset = std::move(value);
}

}  // namespace game
