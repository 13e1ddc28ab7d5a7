#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine::anim {

// The points of a humanoid the rig can pull towards targets.
enum class IKEffector : int32_t { Body = 0, LeftHand = 1, RightHand = 2, LeftFoot = 3, RightFoot = 4 };
inline constexpr size_t IKEffectorCount = 5;

// The limbs whose bend the rig can steer towards a goal (where the elbow or knee points).
enum class IKChain : int32_t { LeftArm = 0, RightArm = 1, LeftLeg = 2, RightLeg = 3 };
inline constexpr size_t IKChainCount = 4;

// A full-body inverse-kinematics rig driven explicitly: code sets the weights, targets and
// bend goals and calls Solve once per pose update; nothing solves by itself.
//
// The solve is a stand-in for real limb maths, enough for what is observed of it: each
// effector's bone, and the head, start from their rest poses (their local poses when the rig
// first saw them, which an animation would leave there) and is moved towards its target by the overall weight
// times the effector's position weight, and turned towards the target's rotation by the overall weight times
// its rotation weight; the body goes first, so the limbs below it move with it. The head then keeps its world
// rotation from before the solve by the overall weight times the maintain-head-rotation weight. Bend goals
// and the child-node flag are held for readers; they move nothing. With an overall weight of 0 every bone
// stands in its rest pose.
class IKEffectorState {
public:
    Ref<Transform> target;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    bool effectChildNodes = false;
    // Where the bone ended at the last solve (its world pose); unset before the first.
    Vector3 solvedPosition{0.0f, 0.0f, 0.0f};
    Quaternion solvedRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class IKChainState {
public:
    Ref<Transform> bendGoal;
    float weight = 0.0f;
};

class HumanoidIK : public Component {
public:
    // The bones the effectors move (any may be missing: that effector then moves nothing).
    Ref<Transform> body;
    Ref<Transform> leftHand;
    Ref<Transform> rightHand;
    Ref<Transform> leftFoot;
    Ref<Transform> rightFoot;
    Ref<Transform> head;

    ENGINE_FIELDS(HumanoidIK, body, leftHand, rightHand, leftFoot, rightFoot, head)

    // Weights are clamped to 0..1; an effector or chain outside the enumerations is refused
    // with a warning.
    float GetWeight() const { return _weight; }
    void SetWeight(float weight);
    float GetMaintainHeadRotationWeight() const { return _headWeight; }
    void SetMaintainHeadRotationWeight(float weight);

    void SetEffectorTarget(IKEffector effector, Transform* target);
    void SetEffectorPositionWeight(IKEffector effector, float weight);
    void SetEffectorRotationWeight(IKEffector effector, float weight);
    void SetEffectChildNodes(IKEffector effector, bool value);
    void SetBendGoal(IKChain chain, Transform* goal);
    void SetBendGoalWeight(IKChain chain, float weight);

    // Throws ArgumentOutOfRangeException outside the enumerations.
    const IKEffectorState& GetEffector(IKEffector effector) const;
    const IKChainState& GetChain(IKChain chain) const;

    // One solve (see the class comment).
    void Solve();
    int64_t GetSolveCount() const { return _solveCount; }

protected:
    void Awake() override;

private:
    struct Rest {
        // The bone the pose was taken from; another bone set later takes its own.
        const Transform* bone = nullptr;
        Vector3 localPosition{0.0f, 0.0f, 0.0f};
        Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // The bone of an effector, or the head for IKEffectorCount.
    Transform* BoneOf(size_t index) const;
    void CaptureRest(size_t index, Transform& bone);
    IKEffectorState* Effector(IKEffector effector, const char* use);
    IKChainState* Chain(IKChain chain, const char* use);

    float _weight = 0.0f;
    float _headWeight = 0.0f;
    std::array<IKEffectorState, IKEffectorCount> _effectors{};
    std::array<IKChainState, IKChainCount> _chains{};
    // One per effector, then the head's.
    std::array<Rest, IKEffectorCount + 1> _rest{};
    int64_t _solveCount = 0;
};

}  // namespace engine::anim
