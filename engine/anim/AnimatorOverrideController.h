#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine::anim {

// A controller played with some of its clips replaced, by clip name. Made in code for one
// animator (Animator::SetOverrideController), so that each instance of a shared controller
// can play its own clips: the base and every other animator keep theirs.
class AnimatorOverrideController {
public:
    // Throws ArgumentNullException without a base and AssetException when the base does not
    // prepare.
    explicit AnimatorOverrideController(std::shared_ptr<AnimatorController> base);

    const std::shared_ptr<AnimatorController>& GetBase() const { return _base; }

    // The names of the base's clips, in the order its states first name them.
    std::vector<std::string> GetClipNames() const;
    bool HasClip(std::string_view name) const { return _base->FindClip(name) >= 0; }
    // What plays where the base plays the clip named `name` (the base's own clip when it is not
    // replaced); null when the base has no clip of that name.
    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    // Replaces the base's clip named `name`; null puts the base's clip back. False, changing
    // nothing, when the base has no clip of that name.
    bool SetClip(std::string_view name, std::shared_ptr<AnimationClip> clip);

    // The clip played for the base's clip table entry `index`.
    const std::shared_ptr<AnimationClip>& Resolve(int32_t index) const;

private:
    std::shared_ptr<AnimatorController> _base;
    // One per base clip; null where the base's own plays.
    std::vector<std::shared_ptr<AnimationClip>> _overrides;
};

}  // namespace engine::anim
