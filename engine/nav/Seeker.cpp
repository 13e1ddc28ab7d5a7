/*
 * Runs one path request at a time for an agent: both StartPath forms end in Begin, which cancels
 * the running request, marks the new path Pending and queues the seeker with NavMeshService. When
 * the search is over, the service calls Complete, which raises OnPathComplete.
 */
#include "engine/nav/Seeker.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshService.h"

namespace engine::nav {

void Seeker::StartPath(const Vector3& from, const Vector3& to) {
    Begin(NavMeshService::Of(*this).CreatePath(from, to));
}

void Seeker::StartPath(const PathHandle& path) {
    if (!path) {
        Log::Error("[nav] A seeker was asked to start no path");
        return;
    }
    if (path->State() != PathState::Created) {
        Log::Error("[nav] A path was started a second time; a path is answered once");
        return;
    }
    Begin(path->Claim());
}

void Seeker::Begin(PathHandle path) {
    CancelCurrentPathRequest();
    _current = std::move(path);
    _current->_state = PathState::Pending;
    _current->_requestFrame = GetApplication().GetClock().frameCount;
    _current->_seeker = this;
    NavMeshService::Of(*this).Enqueue(*this);
}

void Seeker::CancelCurrentPathRequest() {
    if (!_current) return;
    NavMeshService::Of(*this).Dequeue(*this);
    // A path that already has its answer keeps it; only a Pending one turns into an error, which
    // anyone still holding a claim can read after this seeker lets go.
    if (_current->State() == PathState::Pending) _current->Fail("Cancelled");
    _current->_seeker = nullptr;
    _current.Release();
}

void Seeker::Complete() {
    // Handed over before the callback runs, so a handler may start the next request at once.
    PathHandle done = std::move(_current);
    done->_seeker = nullptr;
    OnPathComplete.Raise(*done);
}

void Seeker::OnDestroy() { CancelCurrentPathRequest(); }

}  // namespace engine::nav
