/*
 * Poses up to six bones by blending from stored rest poses towards world-space targets. Setters
 * only record weights, targets and goals; bones move when Solve runs. Bones and rest poses share
 * one numbering, with the effectors at 0 to 4 and the head at 5. Awake stores the rest poses, and
 * Solve stores a new one when a slot holds a different bone.
 */
#include "engine/anim/HumanoidIK.h"

#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"

namespace engine::anim {

namespace {

// NaN and both infinities become 0 before the clamp, so positive infinity switches an influence
// off rather than fully on.
float Weight(float value) { return Mathf::Clamp01(std::isfinite(value) ? value : 0.0f); }

}  // namespace

void HumanoidIK::Awake() {
    // The inclusive bound takes in the head's slot after the effectors.
    for (size_t i = 0; i <= IKEffectorCount; ++i)
        if (Transform* bone = BoneOf(i)) CaptureRest(i, *bone);
}

Transform* HumanoidIK::BoneOf(size_t index) const {
    if (index == IKEffectorCount) return head.Get();
    switch (static_cast<IKEffector>(index)) {
        case IKEffector::Body:
            return body.Get();
        case IKEffector::LeftHand:
            return leftHand.Get();
        case IKEffector::RightHand:
            return rightHand.Get();
        case IKEffector::LeftFoot:
            return leftFoot.Get();
        case IKEffector::RightFoot:
            return rightFoot.Get();
    }
    return nullptr;
}

// The bone's address is kept with its pose so that Solve can tell when the slot has been given
// another bone.
void HumanoidIK::CaptureRest(size_t index, Transform& bone) {
    _rest[index] = {&bone, bone.GetLocalPosition(), bone.GetLocalRotation()};
}

IKEffectorState* HumanoidIK::Effector(IKEffector effector, const char* use) {
    // A negative value turns into a huge size_t, so the single upper bound below refuses both
    // ends; Chain does the same.
    const auto index = static_cast<size_t>(effector);
    if (index < IKEffectorCount) return &_effectors[index];
    Log::Warning(std::string("[anim] ") + use + ": there is no IK effector " +
                 std::to_string(static_cast<int32_t>(effector)));
    return nullptr;
}

IKChainState* HumanoidIK::Chain(IKChain chain, const char* use) {
    const auto index = static_cast<size_t>(chain);
    if (index < IKChainCount) return &_chains[index];
    Log::Warning(std::string("[anim] ") + use + ": there is no IK chain " +
                 std::to_string(static_cast<int32_t>(chain)));
    return nullptr;
}

void HumanoidIK::SetWeight(float weight) { _weight = Weight(weight); }

void HumanoidIK::SetMaintainHeadRotationWeight(float weight) { _headWeight = Weight(weight); }

void HumanoidIK::SetEffectorTarget(IKEffector effector, Transform* target) {
    if (auto* e = Effector(effector, "SetEffectorTarget")) e->target = target;
}

void HumanoidIK::SetEffectorPositionWeight(IKEffector effector, float weight) {
    if (auto* e = Effector(effector, "SetEffectorPositionWeight")) e->positionWeight = Weight(weight);
}

void HumanoidIK::SetEffectorRotationWeight(IKEffector effector, float weight) {
    if (auto* e = Effector(effector, "SetEffectorRotationWeight")) e->rotationWeight = Weight(weight);
}

void HumanoidIK::SetEffectChildNodes(IKEffector effector, bool value) {
    if (auto* e = Effector(effector, "SetEffectChildNodes")) e->effectChildNodes = value;
}

void HumanoidIK::SetBendGoal(IKChain chain, Transform* goal) {
    if (auto* c = Chain(chain, "SetBendGoal")) c->bendGoal = goal;
}

void HumanoidIK::SetBendGoalWeight(IKChain chain, float weight) {
    if (auto* c = Chain(chain, "SetBendGoalWeight")) c->weight = Weight(weight);
}

// Returns a reference and so has no null to give back; a bad value throws here, where the setters
// only warn.
const IKEffectorState& HumanoidIK::GetEffector(IKEffector effector) const {
    const auto index = static_cast<size_t>(effector);
    if (index >= IKEffectorCount)
        throw ArgumentOutOfRangeException("There is no IK effector " +
                                          std::to_string(static_cast<int32_t>(effector)));
    return _effectors[index];
}

const IKChainState& HumanoidIK::GetChain(IKChain chain) const {
    const auto index = static_cast<size_t>(chain);
    if (index >= IKChainCount)
        throw ArgumentOutOfRangeException("There is no IK chain " +
                                          std::to_string(static_cast<int32_t>(chain)));
    return _chains[index];
}

void HumanoidIK::Solve() {
    ++_solveCount;
    Transform* headBone = head.Get();
    // Every bone back to its rest pose first; the head's rotation is then what the animation
    // gave it, before the body moves.
    for (size_t i = 0; i <= IKEffectorCount; ++i) {
        Transform* bone = BoneOf(i);
        if (!bone) continue;
        // Covers bones assigned after Awake: the pose they have at this moment becomes their rest
        // pose.
        if (_rest[i].bone != bone) CaptureRest(i, *bone);
        // Starting from rest keeps repeated solves from adding up. With a weight of 0.5 and a
        // fixed target the bone ends halfway each time, instead of creeping to 0.75 and then
        // 0.875.
        bone->SetLocalPosition(_rest[i].localPosition);
        bone->SetLocalRotation(_rest[i].localRotation);
    }
    // Read only after the loop, because a world rotation also depends on the parents that were
    // just reset. The identity is a filler that goes unused when there is no head.
    const Quaternion headBefore = headBone ? headBone->GetRotation() : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < IKEffectorCount; ++i) {
        Transform* bone = BoneOf(i);
        if (!bone) continue;
        IKEffectorState& e = _effectors[i];
        if (const Transform* target = e.target.Get()) {
            // The weights multiply: 0.5 overall and 0.8 for the effector move the bone 0.4 of the
            // way.
            const float positionWeight = _weight * e.positionWeight;
            const float rotationWeight = _weight * e.rotationWeight;
            if (positionWeight > 0.0f)
                bone->SetPosition(vec::Lerp(bone->GetPosition(), target->GetPosition(), positionWeight));
            if (rotationWeight > 0.0f)
                bone->SetRotation(quat::Slerp(bone->GetRotation(), target->GetRotation(), rotationWeight));
        }
        // Recorded for a bone without a target too, which then reports where its rest pose and its
        // parents put it. An effector without a bone keeps its previous values.
        e.solvedPosition = bone->GetPosition();
        e.solvedRotation = bone->GetRotation();
    }
    // Runs last, once the effectors have made any turn the head inherits. Weights of 0.5 and 0.5
    // undo a quarter of that turn, and 1 and 1 undo it all; the head's position is left alone.
    if (headBone && _weight * _headWeight > 0.0f)
        headBone->SetRotation(quat::Slerp(headBone->GetRotation(), headBefore, _weight * _headWeight));
}

}  // namespace engine::anim
