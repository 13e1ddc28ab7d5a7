#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/routines/RoutineHost.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;

struct Ticker : engine::RoutineHost {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Update() override { log->push_back(name + ".Update@" + std::to_string(engine::Time::FrameCount())); }
    void OnDisable() override { log->push_back(name + ".OnDisable"); }
};

engine::Routine Count(std::vector<std::string>& log, std::string name) {
    for (;;) {
        co_await engine::NextFrame();
        log.push_back(name + ".routine@" + std::to_string(engine::Time::FrameCount()));
    }
}

// A host and a client run in one process and are stepped in turn; code touching one while the
// other was stepped last must still act on the object's own application.
TEST(ApplicationsInTurn, ObjectsAndRoutinesBelongToTheirOwnApplication) {
    std::vector<std::string> log;
    harness::TestApp host;
    engine::SceneManager::Current().CreateScene("Host");
    auto& hostTicker = GameObject::Create("HostTicker").AddComponent<Ticker>();
    hostTicker.log = &log;
    hostTicker.name = "host";

    harness::TestApp client;  // now the current application
    engine::SceneManager::Current().CreateScene("Client");
    host.app.StepFrames(2);
    client.app.Step();  // the client was stepped last

    // Touching the host's object while the client is current.
    hostTicker.StartRoutine(Count(log, "host"));
    EXPECT_EQ(engine::RoutineRunner::Of(hostTicker).RunningCount(), 1u);
    EXPECT_EQ(client.app.Module<engine::RoutineRunner>().RunningCount(), 0u);
    auto& extra = hostTicker.GetGameObject().AddComponent<Ticker>();
    extra.log = &log;
    extra.name = "extra";
    EXPECT_EQ(client.app.Module<engine::SceneManager>().LiveComponentCount(), 0u);

    log.clear();
    host.app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"host.Update@3", "extra.Update@3", "host.routine@3"}));

    client.app.Step();
    log.clear();
    hostTicker.GetGameObject().SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"host.OnDisable", "extra.OnDisable"}));
    host.app.Step();
    EXPECT_EQ(host.app.Module<engine::RoutineRunner>().RunningCount(), 0u);

    engine::Ref<GameObject> ref(&hostTicker.GetGameObject());
    client.app.Step();
    engine::Object::Destroy(&hostTicker.GetGameObject());
    client.app.Step();
    EXPECT_TRUE(ref);  // the host's frame has not ended yet
    host.app.Step();
    EXPECT_FALSE(ref);
}

}  // namespace
