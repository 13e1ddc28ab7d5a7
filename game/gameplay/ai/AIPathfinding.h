#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Types.h"

namespace game {

// A path as a monster's actions use it: world points and an error flag. Its user claims it on
// receipt and releases it when letting go; the requester reuses released paths.
class AIPath {
public:
    virtual ~AIPath() = default;
    virtual const std::vector<engine::Vector3>& GetPoints() const = 0;
    // A failed search; an empty path counts as one too (there is nothing to walk).
    virtual bool HasError() const = 0;
    virtual void Claim(const void* owner) = 0;
    virtual void Release(const void* owner) = 0;
};

// One monster's path requester, over the navigation layer (AISeekerAdapter) or a test's
// scripted one. Completed paths are delivered on a later frame than their request.
class IAISeeker {
public:
    virtual ~IAISeeker() = default;
    virtual void StartPath(const engine::Vector3& from, const engine::Vector3& to) = 0;
    // Starts a path made by one of the Create functions.
    virtual void StartPath(AIPath& prepared) = 0;
    // A request for a point about searchLength cost units from start and away from avoid.
    virtual AIPath& CreateFleePath(const engine::Vector3& start, const engine::Vector3& avoid,
                                   int32_t searchLength, int32_t spread, float aimStrength) = 0;
    // The running request's path goes back for reuse.
    virtual void CancelCurrentPathRequest() = 0;
    // No request is running.
    virtual bool IsDone() const = 0;

    engine::Event<AIPath&> OnPathComplete;
};

}  // namespace game
