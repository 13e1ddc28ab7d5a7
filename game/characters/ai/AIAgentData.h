/*
 * Holds the settings of one monster kind as plain fields with defaults, and exposes them through
 * read-only getters. Nothing here computes, checks or caches: a getter returns what its field
 * holds at that moment, so ranges and relations between values are up to whoever fills in the
 * asset. Scalars, enums and masks come back by value, ranges and collections by reference to the
 * asset's own members.
 */
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/characters/ai/AIAgentTypes.h"
#include "game/characters/ai/AIAnimationData.h"
#include "game/core/utils/MinMax.h"

namespace game {

// The tuning of one kind of monster: how it senses, chooses, moves, attacks and animates. The
// monster body binds its clips and dashes from it, the agent reads the rest. It lives with the
// body because the body's view names it and the body sits below the AI.
class AIAgentData : public engine::DataAsset {
public:
    // The initialisers are what a new asset holds until its data is filled in. Members without
    // one, the ranges and collections, start with their own type's defaults.
    BehaviourType behaviour = BehaviourType::Cautious;
    ConfidenceType confidence = ConfidenceType::Coward;
    bool isSprintingByDefault = false;
    // By default the waypoint distance (2.0) is larger than the stop distance (1.5). Nothing
    // enforces that relation.
    float followWaypointDistance = 2.0f;
    float followStopDistance = 1.5f;
    float followRepathRate = 0.5f;
    float fleeCheckRate = 3.0f;
    float fleeNextPositionDistance = 10.0f;
    float fleeThreatDistance = 50.0f;
    // The default is written as a fraction, 0.2, and the getter does not scale it: entering 20
    // would hand readers 20, not 0.2.
    float fleeLowHealthPercent = 0.2f;
    WanderType wanderType = WanderType::AroundAgent;
    WaypointsOrder wanderWaypointsOrder = WaypointsOrder::Direct;
    // A pair of bounds rather than one number. The default comes from MinMaxFloat, so a monster
    // kind that uses it should set it explicitly.
    MinMaxFloat wanderDistance;
    MinMaxFloat wanderDelay;
    float wanderStaleCheckRate = 5.0f;
    float wanderStaleThresholdDistance = 1.0f;
    // Both taunt chances start at zero, so a monster kind has to give them a value of its own to
    // get anything else.
    float tauntWanderChance = 0.0f;
    float tauntGuardChance = 0.0f;
    MinMaxFloat tauntWanderDelay;
    MinMaxFloat tauntGuardDelay;
    // The detection defaults nest: 5 for ignoring the field of view, 10 for caution, 30 for
    // detection. The fields are independent, so changing one does not pull the others along.
    float detectionDistance = 30.0f;
    float detectionCautionDistance = 10.0f;
    float detectionCautionDuration = 3.0f;
    float detectionRate = 1.0f;
    float detectionIgnoreFovDistance = 5.0f;
    // Passed on exactly as entered, neither halved nor converted to another unit; the reader has
    // to apply the same convention as the data.
    float detectionFovAngle = 30.0f;
    bool detectionCheckVisibility = false;
    // An empty mask selects no layer, so the obstacle layers have to be set for a monster kind
    // that turns the visibility check on.
    engine::physics::LayerMask detectionObstaclesLayers = 0;
    float detectionInvisibleInvalidationTime = 10.0f;
    // At 50 this default lies beyond the detection distance of 30.
    float attackerInvalidationDistance = 50.0f;
    float attackerInvalidationTime = 20.0f;
    // Two pairs of limits for suspicion: 12 and 5 here, the wider 30 and 20 for the expired case
    // below. Each pair joins a distance with a time.
    float suspiciousInvalidationDistance = 12.0f;
    float suspiciousInvalidationTime = 5.0f;
    float suspiciousExpiredInvalidationDistance = 30.0f;
    float suspiciousExpiredInvalidationTime = 20.0f;
    // Ranged and melee settings are separate throughout, in distance, delay and collection, so
    // tuning one leaves the other untouched.
    MinMaxFloat rangeAttackDistance;
    MinMaxFloat meleeAttackDistance;
    MinMaxFloat rangeAttackDelay;
    MinMaxFloat meleeAttackDelay;
    AttackCollection rangeAttackCollection;
    AttackCollection meleeAttackCollection;
    // Also empty by default. The ray length below has a usable default, but the layers do not.
    engine::physics::LayerMask interactionLayers = 0;
    float interactionRayLength = 3.0f;
    MinMaxFloat idleAnimationDuration;
    // One collection per kind of animation. The monster body binds its clips from these, so they
    // matter to it as well as to the agent.
    AnimationCollection idleAnimationCollection;
    AnimationCollection walkAnimationCollection;
    AnimationCollection runAnimationCollection;
    AnimationCollection tauntAnimationCollection;
    AnimationCollection hitAnimationCollection;
    AnimationCollection deathAnimationCollection;

    // Names every field above in declaration order. A new setting needs three edits: the field,
    // its entry here and a getter below.
    ENGINE_FIELDS(AIAgentData, behaviour, confidence, isSprintingByDefault, followWaypointDistance,
                  followStopDistance, followRepathRate, fleeCheckRate, fleeNextPositionDistance,
                  fleeThreatDistance, fleeLowHealthPercent, wanderType, wanderWaypointsOrder, wanderDistance,
                  wanderDelay, wanderStaleCheckRate, wanderStaleThresholdDistance, tauntWanderChance,
                  tauntGuardChance, tauntWanderDelay, tauntGuardDelay, detectionDistance,
                  detectionCautionDistance, detectionCautionDuration, detectionRate,
                  detectionIgnoreFovDistance, detectionFovAngle, detectionCheckVisibility,
                  detectionObstaclesLayers, detectionInvisibleInvalidationTime, attackerInvalidationDistance,
                  attackerInvalidationTime, suspiciousInvalidationDistance, suspiciousInvalidationTime,
                  suspiciousExpiredInvalidationDistance, suspiciousExpiredInvalidationTime,
                  rangeAttackDistance, meleeAttackDistance, rangeAttackDelay, meleeAttackDelay,
                  rangeAttackCollection, meleeAttackCollection, interactionLayers, interactionRayLength,
                  idleAnimationDuration, idleAnimationCollection, walkAnimationCollection,
                  runAnimationCollection, tauntAnimationCollection, hitAnimationCollection,
                  deathAnimationCollection)

    BehaviourType Behaviour() const { return behaviour; }
    ConfidenceType Confidence() const { return confidence; }
    bool IsSprintingByDefault() const { return isSprintingByDefault; }
    float FollowWaypointDistance() const { return followWaypointDistance; }
    float FollowStopDistance() const { return followStopDistance; }
    float FollowRepathRate() const { return followRepathRate; }
    float FleeCheckRate() const { return fleeCheckRate; }
    float FleeNextPositionDistance() const { return fleeNextPositionDistance; }
    float FleeThreatDistance() const { return fleeThreatDistance; }
    float FleeLowHealthPercent() const { return fleeLowHealthPercent; }
    // Carries a Get prefix, unlike its neighbours, because a member called WanderType would clash
    // with the enum type its own declaration uses.
    WanderType GetWanderType() const { return wanderType; }
    WaypointsOrder WanderWaypointsOrder() const { return wanderWaypointsOrder; }
    // Refers to the member inside this asset, so the reference must not outlive the asset, and
    // later changes to the field show through it. Copy the range if a fixed snapshot is needed.
    const MinMaxFloat& WanderDistance() const { return wanderDistance; }
    const MinMaxFloat& WanderDelay() const { return wanderDelay; }
    float WanderStaleCheckRate() const { return wanderStaleCheckRate; }
    float WanderStaleThresholdDistance() const { return wanderStaleThresholdDistance; }
    float TauntWanderChance() const { return tauntWanderChance; }
    float TauntGuardChance() const { return tauntGuardChance; }
    const MinMaxFloat& TauntWanderDelay() const { return tauntWanderDelay; }
    const MinMaxFloat& TauntGuardDelay() const { return tauntGuardDelay; }
    float DetectionDistance() const { return detectionDistance; }
    float DetectionCautionDistance() const { return detectionCautionDistance; }
    float DetectionCautionDuration() const { return detectionCautionDuration; }
    float DetectionRate() const { return detectionRate; }
    float DetectionIgnoreFovDistance() const { return detectionIgnoreFovDistance; }
    float DetectionFovAngle() const { return detectionFovAngle; }
    bool DetectionCheckVisibility() const { return detectionCheckVisibility; }
    engine::physics::LayerMask DetectionObstaclesLayers() const { return detectionObstaclesLayers; }
    float DetectionInvisibleInvalidationTime() const { return detectionInvisibleInvalidationTime; }
    float AttackerInvalidationDistance() const { return attackerInvalidationDistance; }
    float AttackerInvalidationTime() const { return attackerInvalidationTime; }
    float SuspiciousInvalidationDistance() const { return suspiciousInvalidationDistance; }
    float SuspiciousInvalidationTime() const { return suspiciousInvalidationTime; }
    float SuspiciousExpiredInvalidationDistance() const { return suspiciousExpiredInvalidationDistance; }
    float SuspiciousExpiredInvalidationTime() const { return suspiciousExpiredInvalidationTime; }
    const MinMaxFloat& RangeAttackDistance() const { return rangeAttackDistance; }
    const MinMaxFloat& MeleeAttackDistance() const { return meleeAttackDistance; }
    const MinMaxFloat& RangeAttackDelay() const { return rangeAttackDelay; }
    const MinMaxFloat& MeleeAttackDelay() const { return meleeAttackDelay; }
    // Returned by reference, which spares copying the whole collection on each read; the same
    // lifetime rule applies as for the ranges.
    const AttackCollection& RangeAttackCollection() const { return rangeAttackCollection; }
    const AttackCollection& MeleeAttackCollection() const { return meleeAttackCollection; }
    // Singular in name, yet it returns the whole mask, which may hold several layers. Test it as a
    // bit mask, not as a layer index.
    engine::physics::LayerMask InteractionLayer() const { return interactionLayers; }
    float InteractionRayLength() const { return interactionRayLength; }
    const MinMaxFloat& IdleAnimationDuration() const { return idleAnimationDuration; }
    const AnimationCollection& IdleAnimationCollection() const { return idleAnimationCollection; }
    const AnimationCollection& WalkAnimationCollection() const { return walkAnimationCollection; }
    const AnimationCollection& RunAnimationCollection() const { return runAnimationCollection; }
    const AnimationCollection& TauntAnimationCollection() const { return tauntAnimationCollection; }
    const AnimationCollection& HitAnimationCollection() const { return hitAnimationCollection; }
    const AnimationCollection& DeathAnimationCollection() const { return deathAnimationCollection; }
};

}  // namespace game
