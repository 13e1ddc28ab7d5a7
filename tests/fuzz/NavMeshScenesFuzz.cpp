/*
 * Loads the input as a scene and, if that succeeds, puts path, flee and nearest-point requests to
 * whatever navmesh the scene produced. Paths are asked for in two ways: created and searched at
 * once on the service, and through a seeker that answers by callback. Both ways end in the same
 * check of the finished path. Physics and navigation types are registered before the load, since
 * the scene text may name either.
 */
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Subscription.h"
#include "engine/nav/NavMeshService.h"
#include "engine/nav/NavRegistration.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/fuzz/AssetFuzzSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// One folder serves the whole process, and each input overwrites the same scene file in it.
const fuzz::AssetFolder& Files() {
    static const fuzz::AssetFolder folder("engine_navmesh_fuzz");
    return folder;
}

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A path is either an error with no points or finite points.
void CheckPath(const engine::nav::Path& path, const std::string& text) {
    FUZZ_CHECK(path.IsDone(), "a searched path is not done: " + fuzz::Hex(text, 256));
    if (path.HasError()) {
        // The two halves belong together: an error must give its reason, and no partial route may
        // be left beside it.
        FUZZ_CHECK(path.GetVectorPath().empty() && !path.GetError().empty(),
                   "an error path has points or no reason: " + fuzz::Hex(text, 256));
        return;
    }
    FUZZ_CHECK(!path.GetVectorPath().empty(), "a path without error has no point: " + fuzz::Hex(text, 256));
    for (const auto& p : path.GetVectorPath()) FUZZ_CHECK(Finite(p), "a path point is not finite");
}

// Whatever loaded builds its navmesh when it starts (or has none) and answers every request.
void Exercise(engine::Application& app, const std::string& text) {
    auto& nav = engine::nav::NavMeshService::Of(app);
    engine::nav::Seeker& seeker = engine::GameObject::Create("Seeker").AddComponent<engine::nav::Seeker>();
    int answers = 0;
    // Declared after the counter, so it is destroyed before the variable its callback refers to.
    engine::Subscription counted = seeker.OnPathComplete.Connect([&](engine::nav::Path& path) {
        ++answers;
        CheckPath(path, text);
    });
    // The last probe is finite but huge: squaring 1e30 gives 1e60, beyond the largest float of
    // about 3.4e38, so a careless distance becomes infinite. The loops try all 25 ordered pairs,
    // including a point paired with itself.
    const engine::Vector3 probes[] = {{0, 0, 0}, {0, 5, 0}, {3, 1, -2}, {-4, 0.5f, 4}, {1e30f, 0, 0}};
    // Gives the loaded objects a frame in which to start, which is when the navmesh is built. The
    // requests have to come after it.
    app.Step();
    for (const auto& from : probes) {
        engine::Vector3 nearest{};
        // Finding no nearest point is a valid answer, for example when the scene has no navmesh.
        if (nav.TryGetNearest(from, nearest)) FUZZ_CHECK(Finite(nearest), "a nearest point is not finite");
        for (const auto& to : probes) {
            engine::nav::PathHandle path = nav.CreatePath(from, to);
            nav.Search(*path);
            CheckPath(*path, text);
            engine::nav::PathHandle flee = nav.CreateFleePath(from, to, 4000);
            flee->SetSpread(10000);
            flee->SetAimStrength(1.0f);
            nav.Search(*flee);
            CheckPath(*flee, text);
        }
    }
    seeker.StartPath(probes[0], probes[2]);
    app.Step();
    // The count must be exactly one after a single step. Zero would be a lost request, and a
    // higher count would mean a repeated answer or one of the direct searches above reaching this
    // seeker.
    FUZZ_CHECK(answers == 1, "a seeker's request was not answered once: " + fuzz::Hex(text, 256));
}

}  // namespace

// The bytes are a scene whose objects may carry colliders and a navmesh surface.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsText(data, size);
    const fuzz::AssetFolder& files = Files();
    engine::Application app;
    app.SetLogSink(std::make_shared<fuzz::SilentLog>());
    app.MakeCurrent();
    auto& registry = app.Module<engine::TypeRegistry>();
    engine::physics::RegisterPhysicsTypes(registry);
    engine::nav::RegisterNavTypes(registry);
    auto& db = app.Module<engine::AssetDatabase>();
    db.SetRoot(files.Root());

    const std::string address = "scenes/Fuzz";
    files.Write(address, text);
    // A refused scene ends the input here, with no requests made.
    const bool loaded = fuzz::AttemptLoad("loading a scene", text, [&] { db.LoadSceneNow(address); });
    if (loaded) Exercise(app, text);
    return 0;
}
