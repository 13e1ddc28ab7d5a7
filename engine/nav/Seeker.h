#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/nav/Path.h"
#include "engine/routines/RoutineHost.h"

namespace engine::nav {

class NavMeshService;

// One agent's path requester: it runs one request at a time and hands each finished path to
// OnPathComplete, on a later frame (see NavMeshService for when). The path is lent for the
// call: a handler that keeps it takes a claim (`path.Claim()`). It is also a routine host, so
// that an agent's routines end with the agent's object.
class Seeker final : public RoutineHost {
public:
    ENGINE_FIELDS(Seeker)

    // Starts a request from one point to another, cancelling the running one.
    void StartPath(const Vector3& from, const Vector3& to);
    // Starts a prepared path (NavMeshService::CreatePath, CreateFleePath), cancelling the
    // running one. A path that was started before is refused (logged): it is answered once.
    void StartPath(const PathHandle& path);
    // Drops the running request: it is never delivered and its path goes back to the pool
    // unless someone else holds a claim (it then reads as a cancelled error).
    void CancelCurrentPathRequest();
    // Whether no request is running.
    bool IsDone() const { return !_current; }
    // The running request's path, or null.
    const Path* GetCurrentPath() const { return _current.Get(); }

    // Every finished path of this seeker, errors included.
    Event<Path&> OnPathComplete;

protected:
    void OnDestroy() override;

private:
    friend class NavMeshService;

    void Begin(PathHandle path);
    // Called by the service once the running request is searched.
    void Complete();

    PathHandle _current;
    bool _queued = false;
};

}  // namespace engine::nav
