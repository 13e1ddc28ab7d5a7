#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace engine::nav {

class Path;
class PathPool;
class NavMeshService;
class Seeker;

// What a path is asked for: the way from one point to another, or a way away from a point.
enum class PathKind : uint8_t { Point = 0, Flee = 1 };

// Where a path is in its life.
enum class PathState : uint8_t {
    // Made, not started on a seeker yet (a prepared path).
    Created = 0,
    // Waiting on its seeker for the next search.
    Pending = 1,
    // Searched: it has points, or an error.
    Done = 2,
};

// One claim on a pooled path. A path goes back to its pool once its last claim is released,
// so whoever keeps a path past the moment it is handed over holds a handle. Moving a handle
// moves the claim; the handle keeps the pool alive, so it never outlives what it points into.
class PathHandle {
public:
    PathHandle() = default;
    PathHandle(const PathHandle&) = delete;
    PathHandle& operator=(const PathHandle&) = delete;
    PathHandle(PathHandle&& other) noexcept;
    PathHandle& operator=(PathHandle&& other) noexcept;
    ~PathHandle() { Release(); }

    // Gives the claim up (the path may go back to the pool); the handle is empty afterwards.
    void Release();

    Path* Get() const { return _path; }
    Path* operator->() const { return _path; }
    Path& operator*() const { return *_path; }
    explicit operator bool() const { return _path != nullptr; }

private:
    friend class Path;
    friend class PathPool;
    PathHandle(std::shared_ptr<PathPool> pool, Path* path) : _pool(std::move(pool)), _path(path) {}

    std::shared_ptr<PathPool> _pool;
    Path* _path = nullptr;
};

// A pooled path: the request it was made for and, once searched, its world points (from the
// walkable point nearest the start to the end it found) or an error. Paths are reused: a
// released path's points may be overwritten by a later request, so keep a claim while reading.
class Path {
public:
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    PathKind Kind() const { return _kind; }
    PathState State() const { return _state; }
    bool IsDone() const { return _state == PathState::Done; }

    // The points to walk, in order; empty while not searched and on error.
    const std::vector<Vector3>& GetVectorPath() const { return _vectorPath; }
    // Whether the search failed (or the request was cancelled). A path that found no point is
    // an error too, so a path without error always has at least one point.
    bool HasError() const { return _error != nullptr; }
    // Why, in a few words; empty without error.
    std::string_view GetError() const { return _error ? std::string_view(_error) : std::string_view(); }

    // The request: for a point path its start and end; for a flee path its start.
    const Vector3& GetStartPoint() const { return _start; }
    // A flee path's end is the point its search chose (its start until searched).
    const Vector3& GetEndPoint() const { return _end; }

    // A flee path's point to get away from, and how far to go, in cost units (1000 a metre).
    const Vector3& GetAvoidPoint() const { return _avoid; }
    int32_t GetSearchLength() const { return _searchLength; }
    // How much longer than the search length the way may grow while it looks for a point
    // farther from the threat, in cost units (0: stop at the search length).
    int32_t GetSpread() const { return _spread; }
    void SetSpread(int32_t spread) { _spread = spread < 0 ? 0 : spread; }
    // How much a metre farther from the threat is worth against a metre more to walk (0: any
    // direction that gets the length; 1: a metre farther pays for a metre more).
    float GetAimStrength() const { return _aimStrength; }
    void SetAimStrength(float strength) { _aimStrength = strength; }

    // Takes a claim on the path, as whoever receives a completed path does to keep it.
    PathHandle Claim();
    int32_t ClaimCount() const { return _claims; }

private:
    friend class PathHandle;
    friend class PathPool;
    friend class NavMeshService;
    friend class Seeker;

    Path();
    void Reset();
    void Fail(const char* error);

    PathPool* _pool = nullptr;
    PathKind _kind = PathKind::Point;
    PathState _state = PathState::Created;
    int32_t _claims = 0;
    std::vector<Vector3> _vectorPath;
    const char* _error = nullptr;
    Vector3 _start{0.0f, 0.0f, 0.0f};
    Vector3 _end{0.0f, 0.0f, 0.0f};
    Vector3 _avoid{0.0f, 0.0f, 0.0f};
    int32_t _searchLength = 0;
    int32_t _spread = 0;
    float _aimStrength = 0.0f;
    // The frame the request was started in: it is searched on a later frame only.
    int64_t _requestFrame = 0;
    Seeker* _seeker = nullptr;
};

}  // namespace engine::nav
