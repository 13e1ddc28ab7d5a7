/*
 * Takes the first input byte as a mode and the rest as a scene or template file, loads that file
 * through the asset database, and simulates and queries whatever loaded. Validate must then reach
 * the same verdict as the load, on the same file and with the cache cleared. Each input gets its
 * own Application, while the folder on disk lasts for the whole process. A refused file ends after
 * the verdicts are compared.
 */
#include <unistd.h>

#include <array>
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
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/motor/MotorRegistration.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "tests/fuzz/AssetFuzzSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Built on the first call and kept until the process exits, when the folder's destructor deletes
// it.
const fuzz::AssetFolder& Files() {
    static const fuzz::AssetFolder folder("engine_collider_fuzz");
    return folder;
}

// Whatever loaded must survive being simulated and queried.
void Exercise(engine::Application& app) {
    auto& world = engine::physics::PhysicsWorld::Current();
    engine::physics::QueryFilter filter;
    std::array<engine::physics::RaycastHit, 8> hits;
    std::array<engine::physics::Collider*, 8> found{};
    const engine::Vector3 probes[] = {{0, 0, 0}, {0, 5, 0}, {3, 1, -2}, {-4, 0.5f, 4}};
    // Querying after every step covers each intermediate pose: 4 frames by 4 probes by 3 queries
    // makes 48 queries. Their results are not checked, only that they return.
    for (int frame = 0; frame < 4; ++frame) {
        app.Step();
        for (const auto& p : probes) {
            world.RaycastAll(p, {0, -1, 0}, 50.0f, filter, hits);
            world.SweepAll(engine::physics::QueryShape::Sphere(p, 0.3f), {1, 0, 0.5f}, 20.0f, filter, hits);
            world.Overlap(engine::physics::QueryShape::Capsule(p, engine::Quaternion(1, 0, 0, 0), 0.5f, 2.0f),
                          filter, found);
        }
    }
    for (auto* collider : engine::FindObjectsOfType<engine::physics::Collider>(true))
        for (const auto& p : probes) (void)collider->ClosestPoint(p);
}

}  // namespace

// First byte (modulo 2): the rest is a scene ('0') or a template ('1') whose components may
// be colliders, character motors and platform movers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    // '0' is 48, so even and a scene; '1' is 49, so odd and a template. An empty input yields mode
    // 0 and an empty scene file.
    const uint8_t mode = steer.Byte();
    const std::string text = steer.Rest();
    const fuzz::AssetFolder& files = Files();
    engine::Application app;
    app.SetLogSink(std::make_shared<fuzz::SilentLog>());
    app.MakeCurrent();
    auto& registry = app.Module<engine::TypeRegistry>();
    // Both registrations come before the load, so that the file can name these component types.
    engine::physics::RegisterPhysicsTypes(registry);
    engine::motor::RegisterMotorTypes(registry);
    auto& db = app.Module<engine::AssetDatabase>();
    db.SetRoot(files.Root());
    app.Module<engine::SceneManager>().CreateScene("Holder");

    // The address is fixed per mode, so each write truncates the file of an earlier input and
    // nothing has to be removed in between.
    const std::string address = mode % 2 == 0 ? "scenes/Fuzz" : "templates/Fuzz";
    files.Write(address, text);
    bool loaded = false;
    if (mode % 2 == 0) {
        loaded = fuzz::AttemptLoad("loading a scene", text, [&] { db.LoadSceneNow(address); });
    } else {
        // Declared outside the lambda so that the template outlives the load and can be
        // instantiated below.
        std::shared_ptr<const engine::Template> made;
        loaded = fuzz::AttemptLoad("loading a template", text, [&] { made = db.LoadTemplate(address); });
        if (loaded)
            FUZZ_CHECK(fuzz::AttemptLoad("instantiating a checked template", text,
                                         [&] { engine::Instantiate(*made); }),
                       "a template that loaded does not instantiate: " + fuzz::Hex(text, 256));
    }
    db.ClearCache();
    const auto problems = db.Validate(address);
    // Aborts in both directions: a file that loaded but has problems, and a file that was refused
    // but has none.
    FUZZ_CHECK(problems.empty() == loaded, "Validate disagrees with loading (" +
                                               std::to_string(problems.size()) +
                                               " problems)\n  input: " + fuzz::Hex(text, 256));
    if (loaded) Exercise(app);
    return 0;
}
