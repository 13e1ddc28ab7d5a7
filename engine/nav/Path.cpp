/*
 * Recycles paths by counting claims. Take hands out a reset path with one claim, Claim adds more,
 * and the release of the last one sends it back through Return. The pool owns the paths, while
 * each non-empty handle shares ownership of the pool.
 */
#include "engine/nav/Path.h"

#include "engine/nav/PathPool.h"

namespace engine::nav {

// The claim count stays as it is; nulling the source keeps its destructor from releasing the same
// claim again.
PathHandle::PathHandle(PathHandle&& other) noexcept : _pool(std::move(other._pool)), _path(other._path) {
    other._path = nullptr;
}

PathHandle& PathHandle::operator=(PathHandle&& other) noexcept {
    if (this != &other) {
        Release();
        _pool = std::move(other._pool);
        _path = other._path;
        other._path = nullptr;
    }
    return *this;
}

void PathHandle::Release() {
    Path* path = _path;
    _path = nullptr;
    if (path && --path->_claims == 0) _pool->Return(*path);
    // The pool goes last: it may be the one keeping the path's memory.
    _pool.reset();
}

Path::Path() { _vectorPath.reserve(PathPool::PointCapacity); }

PathHandle Path::Claim() {
    ++_claims;
    return PathHandle(_pool->shared_from_this(), this);
}

// Leaves `_pool` and `_claims` alone, and clear() keeps the points' capacity for the next request.
void Path::Reset() {
    _kind = PathKind::Point;
    _state = PathState::Created;
    _vectorPath.clear();
    _error = nullptr;
    _start = _end = _avoid = Vector3{0.0f, 0.0f, 0.0f};
    _searchLength = 0;
    _spread = 0;
    _aimStrength = 0.0f;
    _requestFrame = 0;
    _seeker = nullptr;
}

// Only the pointer is kept, so the text must outlive its use, as a string literal does.
void Path::Fail(const char* error) {
    _vectorPath.clear();
    _error = error;
    _state = PathState::Done;
}

PathHandle PathPool::Take(PathKind kind) {
    Path* path = nullptr;
    if (_free.empty()) {
        _paths.push_back(std::unique_ptr<Path>(new Path()));
        path = _paths.back().get();
        path->_pool = this;
        // Room for every path to come back, so a return never grows the list.
        _free.reserve(_paths.capacity());
    } else {
        path = _free.back();
        _free.pop_back();
    }
    path->Reset();
    path->_kind = kind;
    return path->Claim();
}

void PathPool::Return(Path& path) {
    path.Reset();
    _free.push_back(&path);
}

}  // namespace engine::nav
