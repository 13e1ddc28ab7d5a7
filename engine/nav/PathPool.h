#pragma once

#include <memory>
#include <vector>

#include "engine/nav/Path.h"

namespace engine::nav {

// The reusable paths of one navmesh service. A path leaves the pool claimed once and comes
// back when its last claim goes; a grown pool stays grown, so a steady stream of requests
// makes no new path. Handles share the pool, which therefore outlives every claimed path.
class PathPool : public std::enable_shared_from_this<PathPool> {
public:
    // Every path keeps room for this many points, so a search never grows one.
    static constexpr size_t PointCapacity = 256;

    PathPool() = default;
    PathPool(const PathPool&) = delete;
    PathPool& operator=(const PathPool&) = delete;

    // A reset path with one claim, held by the handle.
    PathHandle Take(PathKind kind);

    size_t Size() const { return _paths.size(); }
    size_t FreeCount() const { return _free.size(); }

private:
    friend class Path;
    friend class PathHandle;
    void Return(Path& path);

    std::vector<std::unique_ptr<Path>> _paths;
    std::vector<Path*> _free;
};

}  // namespace engine::nav
