/*
 * Lays a table of replacement clips over a base controller's clip table, index for index. The base
 * turns names into indices, and Resolve picks the replacement or the base's own clip.
 */
#include "engine/anim/AnimatorOverrideController.h"

#include "engine/core/Exceptions.h"

namespace engine::anim {

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<AnimatorController> base)
    : _base(std::move(base)) {
    if (!_base) throw ArgumentNullException("An override needs the controller it overrides");
    // Has to come before the resize: an unprepared base has no clip table to take the size from.
    if (!_base->IsPrepared()) _base->Prepare();
    _overrides.resize(_base->ClipCount());
}

std::vector<std::string> AnimatorOverrideController::GetClipNames() const {
    std::vector<std::string> names;
    names.reserve(_base->ClipCount());
    for (size_t i = 0; i < _base->ClipCount(); ++i) names.push_back(_base->GetClip(i)->GetName());
    return names;
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::GetClip(std::string_view name) const {
    const int32_t index = _base->FindClip(name);
    return index < 0 ? nullptr : Resolve(index);
}

bool AnimatorOverrideController::SetClip(std::string_view name, std::shared_ptr<AnimationClip> clip) {
    const int32_t index = _base->FindClip(name);
    if (index < 0) return false;
    // A null clip empties the slot, which Resolve reads as "not replaced".
    _overrides[static_cast<size_t>(index)] = std::move(clip);
    return true;
}

const std::shared_ptr<AnimationClip>& AnimatorOverrideController::Resolve(int32_t index) const {
    const auto i = static_cast<size_t>(index);
    // An index past the table is treated like an empty slot.
    if (i < _overrides.size() && _overrides[i]) return _overrides[i];
    return _base->GetClip(i);
}

}  // namespace engine::anim
