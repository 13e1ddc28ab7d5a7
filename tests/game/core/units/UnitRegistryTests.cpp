/*
 * Follows units from view to register and out again, and checks what listeners and lookups see at
 * each moment. A view registers once it has both been given the service and lived through its
 * first frame; the service then picks a register by category, and the register pairs the view with
 * a model and a presenter and tells its listeners. Leaving runs the other way: listeners hear of
 * it first, and then the lookups stop answering and the presenter is disposed. Some tests go
 * through the service and its frames, while others drive a spy register by hand to isolate its own
 * rules.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/core/presenters/DoorPresenter.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/presenters/EntrancePresenter.h"
#include "game/core/presenters/EntranceView.h"
#include "game/core/units/AbstractUnitRegister.h"
#include "game/core/units/UnitService.h"
#include "harness/UnitWorld.h"

namespace {

using game::CategoryFlag;
using game::SubcategoryFlag;
using game::UnitView;

std::string NameOf(const UnitView& view) { return view.GetName(); }

// Writes down what a listener heard, as "+Name" and "-Name".
template <class P>
struct FullListener : game::IUnitListener<P> {
    std::vector<std::string> heard;
    // An optional hook, run after the name is written down. A hook that throws or registers more
    // units therefore leaves its own entry in the list first.
    std::function<void(UnitView&)> onRegistered;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<P>&) override {
        heard.push_back("+" + NameOf(view));
        if (onRegistered) onRegistered(view);
    }
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<P>&) override {
        heard.push_back("-" + NameOf(view));
    }
};

// Subscribes through the interface for registrations alone, so a "-Name" can't reach it.
template <class P>
struct RegistrationListener : game::IUnitRegisterListener<P> {
    std::vector<std::string> heard;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<P>&) override {
        heard.push_back("+" + NameOf(view));
    }
};

// The counterpart for departures. It has no callback for arrivals, so a replay of present units
// has nothing to tell it.
template <class P>
struct UnregistrationListener : game::IUnitUnregisterListener<P> {
    std::vector<std::string> heard;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<P>&) override {
        heard.push_back("-" + NameOf(view));
    }
};

// A presenter that shows when it was disposed, under the register's own algorithm.
struct SpyPresenter : game::AbstractUnitPresenter<game::ItemModel> {
    // Still readable after the unit has left, provided the test holds its own shared pointer to
    // the presenter.
    bool disposed = false;
    void Dispose() override { disposed = true; }
};

// Supplies the model and nothing else. Creating the presenter, telling listeners and keeping the
// lookups all stay with the base class under test.
struct SpyRegister : game::AbstractUnitRegister<game::ItemModel, SpyPresenter> {
    std::shared_ptr<game::ItemModel> CreateModel(UnitView& view) override {
        game::ItemCreationData data;
        // The factory works from creation data and not from the view, so the data has to be filled
        // from the view first.
        data.FetchDataFromView(view);
        return game::ItemFactory::CreateSimpleItem(data);
    }
};

// Combines a world that can place objects with a register the world's service doesn't know. Units
// enter and leave the spy register only when a test says so.
struct Registry : harness::UnitWorld {
    SpyRegister spies;
    UnitView& Placed(const std::string& name) {
        // Not injected: registered by hand into the spy register.
        return Spawn(Data("loot", CategoryFlag::Item), name, false);
    }
};

// Early has the service and waits for its frame. Late has had its frame and waits for the service,
// so it registers inside the Construct call without another frame.
TEST(UnitView, RegistersAtTheLaterOfInjectionAndItsFirstFrame) {
    harness::UnitWorld w;
    auto& early = w.SpawnItem("Early");
    auto& late = w.Spawn(w.Data("loot", CategoryFlag::Item), "Late", false);
    const auto& items = *w.service->GetItems();
    EXPECT_FALSE(items.ContainsPresenter(&early)) << "registered before its first frame";
    w.Frame();
    EXPECT_TRUE(items.ContainsPresenter(&early));
    EXPECT_FALSE(items.ContainsPresenter(&late));
    late.Construct(w.service);
    EXPECT_TRUE(items.ContainsPresenter(&late));
    // Injected again: still registered once, with the same model and presenter.
    const auto presenter = items.GetPresenter(late);
    late.Construct(w.service);
    w.Frame();
    EXPECT_EQ(items.GetPresenter(late), presenter);
    EXPECT_EQ(items.Count(), 2u);
}

// Loose lives through its frames without a service, and Doomed has the service but is gone before
// a frame comes. Each lacks one of the two conditions.
TEST(UnitView, NeverRegistersWithoutInjectionOrWhenDestroyedBeforeItsFirstFrame) {
    harness::UnitWorld w;
    FullListener<game::ItemPresenter> listener;
    w.service->GetItems()->AddListener(listener);
    w.Spawn(w.Data("loot", CategoryFlag::Item), "Loose", false);
    auto& doomed = w.SpawnItem("Doomed");
    engine::SceneManager::Current().DestroyImmediate(doomed.GetGameObject());
    // A second frame gives a delayed registration the chance to show up.
    w.Frame(2);
    // An empty list also rules out a "-Doomed": a unit that was not announced must not be reported
    // as leaving.
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(w.service->GetItems()->Count(), 0u);
}

TEST(UnitService, IgnoresZoneVirtualAndUncategorisedViews) {
    harness::UnitWorld w;
    FullListener<game::ItemPresenter> items;
    FullListener<game::InteractablePresenter> interactables;
    w.service->GetItems()->AddListener(items);
    w.service->GetInteractables()->AddListener(interactables);
    auto& zone = w.Spawn(w.Data("zone", CategoryFlag::Zone, SubcategoryFlag::ZoneOxygenated), "Zone");
    w.Spawn(w.Data("virtual", CategoryFlag::Virtual), "Virtual");
    w.Spawn(w.Data("none", CategoryFlag::None), "None");
    w.Frame();
    // Destroying the zone exercises the way out as well. Its category has no register, so leaving
    // must pass without an error or a message.
    engine::Object::Destroy(&zone.GetGameObject());
    w.Frame();
    EXPECT_TRUE(items.heard.empty());
    EXPECT_TRUE(interactables.heard.empty());
    // The counts are unsigned, so a sum of 0 means that all four registers are empty.
    EXPECT_EQ(w.service->GetPlayers()->Count() + w.service->GetMonsters()->Count() +
                  w.service->GetItems()->Count() + w.service->GetInteractables()->Count(),
              0u);
}

TEST(UnitService, SendsEachCategoryToItsRegister) {
    harness::UnitWorld w;
    auto& player = w.SpawnPlayer();
    auto& monster = w.Spawn(w.Data("monster", CategoryFlag::Monster), "Monster");
    auto& item = w.SpawnItem();
    auto& ladder =
        w.Spawn(w.Data("ladder", CategoryFlag::Interaction, SubcategoryFlag::InteractionLadder), "Ladder");
    // One frame is enough for all four, since each was given the service when it was spawned.
    w.Frame();
    EXPECT_TRUE(w.service->GetPlayers()->ContainsPresenter(&player));
    EXPECT_TRUE(w.service->GetMonsters()->ContainsPresenter(&monster));
    EXPECT_TRUE(w.service->GetItems()->ContainsPresenter(&item));
    EXPECT_TRUE(w.service->GetInteractables()->ContainsPresenter(&ladder));
    EXPECT_FALSE(w.service->GetItems()->ContainsPresenter(&player));
}

// A listener that joins late is told of the units already present, in the order they came. One
// that listens for departures alone gets no replay, as nothing has left.
TEST(UnitRegister, ReplaysOnlyToListenersOfRegistrations) {
    Registry r;
    // Registering by hand needs no frame. All three are in before any listener joins, so whatever
    // is heard at first comes from the replay.
    for (const char* name : {"A", "B", "C"}) r.spies.Register(r.Placed(name));
    FullListener<SpyPresenter> full;
    RegistrationListener<SpyPresenter> registrations;
    UnregistrationListener<SpyPresenter> unregistrations;
    r.spies.AddListener(full);
    r.spies.AddListener(registrations);
    r.spies.AddListener(unregistrations);
    EXPECT_EQ(full.heard, (std::vector<std::string>{"+A", "+B", "+C"}));
    EXPECT_EQ(registrations.heard, full.heard);
    EXPECT_TRUE(unregistrations.heard.empty());

    auto& d = r.Placed("D");
    // From here on the events are live. The full listener gets both halves of D's stay, and the
    // other two get one half each.
    r.spies.Register(d);
    r.spies.Unregister(d);
    EXPECT_EQ(full.heard, (std::vector<std::string>{"+A", "+B", "+C", "+D", "-D"}));
    EXPECT_EQ(registrations.heard, (std::vector<std::string>{"+A", "+B", "+C", "+D"}));
    EXPECT_EQ(unregistrations.heard, std::vector<std::string>{"-D"});

    r.spies.RemoveListener(full);
    r.spies.RemoveListener(unregistrations);
    r.spies.Register(r.Placed("E"));
    // Still the five entries from before, +A to +D and -D. E reached only the listener that was
    // not removed.
    EXPECT_EQ(full.heard.size(), 5u);
    EXPECT_EQ(registrations.heard.back(), "+E");
}

TEST(UnitRegister, UnregistrationIsToldWhileEveryLookupStillAnswers) {
    Registry r;
    auto& view = r.Placed("Crate");
    r.spies.Register(view);
    // These shared pointers keep the presenter and the model alive past the removal, so their
    // state and the failing lookups can be checked afterwards.
    const auto presenter = r.spies.GetPresenter(view);
    const auto model = r.spies.GetModel(view);
    // Without this flag the test would pass even if the callback were never called, because the
    // expectations inside it would simply not run.
    bool checked = false;
    // A local class can't use the variables of the function around it, so the checks are passed in
    // as a lambda that captures them.
    struct Check : game::IUnitUnregisterListener<SpyPresenter> {
        std::function<void(UnitView&)> body;
        void OnUnitUnregistered(UnitView& v, const std::shared_ptr<SpyPresenter>&) override { body(v); }
    } check;
    check.body = [&](UnitView& v) {
        EXPECT_TRUE(r.spies.ContainsPresenter(&v));
        EXPECT_TRUE(r.spies.ContainsPresenter(model.get()));
        EXPECT_EQ(r.spies.GetModel(v), model);
        EXPECT_EQ(r.spies.GetPresenter(*model), presenter);
        EXPECT_FALSE(presenter->disposed) << "disposed before the listeners were told";
        checked = true;
    };
    // No unit leaves during the replay of Crate, so the body first runs in the Unregister call
    // below.
    r.spies.AddListener(check);
    r.spies.Unregister(view);
    EXPECT_TRUE(checked);
    // Disposal and removal are both complete once Unregister returns. From then on Contains
    // answers false, while the Get lookups throw.
    EXPECT_TRUE(presenter->disposed);
    EXPECT_FALSE(r.spies.ContainsPresenter(&view));
    EXPECT_FALSE(r.spies.ContainsPresenter(model.get()));
    EXPECT_THROW(r.spies.GetModel(view), engine::KeyNotFoundException);
    EXPECT_THROW(r.spies.GetPresenter(*model), engine::KeyNotFoundException);
}

TEST(UnitRegister, ADestroyedViewIsNeverRegisteredButStillUnregisters) {
    harness::UnitWorld w;
    FullListener<game::ItemPresenter> listener;
    w.service->GetItems()->AddListener(listener);
    auto& crate = w.SpawnItem("Crate");
    w.Frame();
    // Taken while the unit is registered, so the presenter outlives it and can be asked for its
    // view afterwards.
    const auto presenter = w.service->GetItems()->GetPresenter(crate);
    // This destroy is deferred: the object goes during the next frame, and its departure is
    // announced then.
    engine::Object::Destroy(&crate.GetGameObject());
    w.Frame();
    // The destroy callback ran while the view still counted as alive: the unit left properly.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"+Crate", "-Crate"}));
    EXPECT_EQ(w.service->GetItems()->Count(), 0u);
    EXPECT_EQ(presenter->GetView(), nullptr);
    // The casts choose between the overloads for views and for models. Either one answers false
    // for null and does not throw.
    EXPECT_FALSE(w.service->GetItems()->ContainsPresenter(static_cast<const UnitView*>(nullptr)));
    EXPECT_FALSE(w.service->GetItems()->ContainsPresenter(static_cast<const game::ItemModel*>(nullptr)));

    // A destroyed view that someone still holds is refused.
    auto& ghost = w.SpawnItem("Ghost");
    // Holding the object keeps its components in memory, so the ghost reference can still be used
    // after the immediate destroy.
    auto keep = ghost.GetGameObject().SharedFromThis();
    engine::SceneManager::Current().DestroyImmediate(ghost.GetGameObject());
    w.service->Register(ghost);
    EXPECT_FALSE(w.service->GetItems()->ContainsPresenter(&ghost));
    // Still +Crate and -Crate, so the refused ghost caused neither an arrival nor a departure.
    EXPECT_EQ(listener.heard.size(), 2u);
}

TEST(UnitRegister, TypedLookupsAnswerNoneForAnotherPresenterClass) {
    harness::UnitWorld w;
    auto& door = w.Spawn(w.Data("door", CategoryFlag::Interaction, SubcategoryFlag::InteractionDoor), "Door");
    // The leaf is attached before the frame, so it exists when the door's presenter is created.
    engine::GameObject::Create("Leaf", &door.GetTransform()).AddComponent<game::DoorView>();
    auto& entrance = w.Spawn(
        w.Data("entrance", CategoryFlag::Interaction, SubcategoryFlag::InteractionEntrance), "Entrance");
    entrance.GetGameObject().AddComponent<game::EntranceView>();
    w.Frame();
    const auto& register_ = *w.service->GetInteractables();
    // The entrance is registered, only with another presenter class, so the typed lookup gives
    // null here. Asking for the base class, as done below, succeeds for the same view.
    EXPECT_EQ(register_.GetPresenter<game::DoorPresenter>(entrance), nullptr);
    EXPECT_NE(register_.GetPresenter<game::DoorPresenter>(door), nullptr);
    EXPECT_NE(register_.GetPresenter<game::InteractablePresenter>(entrance), nullptr);
    EXPECT_NE(register_.GetPresenter<game::EntrancePresenter>(entrance), nullptr);
}

TEST(UnitRegister, AListenerThatRegistersUnitsDuringTheReplayHearsEachOnce) {
    Registry r;
    r.spies.Register(r.Placed("A"));
    r.spies.Register(r.Placed("B"));
    auto& spawned = r.Placed("Spawned");
    FullListener<SpyPresenter> listener;
    listener.onRegistered = [&](UnitView& view) {
        // The name check limits the nested registration to A's callback. Without it, B and Spawned
        // would each try to register the same view again.
        if (NameOf(view) == "A") r.spies.Register(spawned);
    };
    r.spies.AddListener(listener);
    // Spawned joins behind B while A is being replayed, and the same replay reaches it in its
    // turn. It is not announced a second time as a live event.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"+A", "+B", "+Spawned"}));
    r.spies.Register(r.Placed("Later"));
    EXPECT_EQ(listener.heard.back(), "+Later");
    // The four are A, B, Spawned and Later. The last one shows that the listener is properly
    // subscribed once its replay is over.
    EXPECT_EQ(listener.heard.size(), 4u);
}

TEST(UnitRegister, AReplayThatThrowsReachesTheCallerAndSubscribesNothing) {
    Registry r;
    r.spies.Register(r.Placed("A"));
    FullListener<SpyPresenter> listener;
    listener.onRegistered = [](UnitView&) { throw std::runtime_error("listener failed"); };
    EXPECT_THROW(r.spies.AddListener(listener), std::runtime_error);
    // The hook is cleared so that hearing B would show up as a "+B" in the list and not as another
    // exception.
    listener.onRegistered = nullptr;
    r.spies.Register(r.Placed("B"));
    // The "+A" was written before the hook threw. B is missing because the failed replay left the
    // listener unsubscribed.
    EXPECT_EQ(listener.heard, std::vector<std::string>{"+A"});
}

TEST(UnitRegister, AUnitLeavesEvenWhenAListenerOfItsUnregistrationThrows) {
    Registry r;
    auto& view = r.Placed("A");
    r.spies.Register(view);
    const auto presenter = r.spies.GetPresenter(view);
    struct Throwing : game::IUnitUnregisterListener<SpyPresenter> {
        void OnUnitUnregistered(UnitView&, const std::shared_ptr<SpyPresenter>&) override {
            throw std::runtime_error("listener failed");
        }
    } throwing;
    r.spies.AddListener(throwing);
    // The caller sees the listener's exception, yet the presenter is disposed and the view removed
    // all the same. A broken listener can't keep a unit registered.
    EXPECT_THROW(r.spies.Unregister(view), std::runtime_error);
    EXPECT_TRUE(presenter->disposed);
    EXPECT_FALSE(r.spies.ContainsPresenter(&view));
}

TEST(UnitRegister, WalkingThePresentersWhileUnitsAreDestroyedIsSafe) {
    harness::UnitWorld w;
    std::vector<UnitView*> views;
    for (const char* name : {"A", "B", "C", "D"}) views.push_back(&w.SpawnItem(name));
    w.Frame();
    // Deferred destroys: the walk sees every unit, they leave at the end of the frame.
    std::vector<std::string> walked;
    for (const auto& [view, presenter] : w.service->GetItems()->GetPresenters()) {
        walked.push_back(NameOf(*view));
        // Only marks the object for destruction. The register is unchanged until the next frame,
        // which is why the walk still reaches D.
        engine::Object::Destroy(&presenter->GetView()->GetGameObject());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "B", "C", "D"}));
    w.Frame();
    EXPECT_EQ(w.service->GetItems()->Count(), 0u);

    // Immediate destroys from inside a walk: the units gone are skipped, the one being visited
    // stays readable.
    auto& e = w.SpawnItem("E");
    w.SpawnItem("F");
    auto& g = w.SpawnItem("G");
    w.Frame();
    walked.clear();
    for (const auto& [view, presenter] : w.service->GetItems()->GetPresenters()) {
        // The name is read before the branch below, since for E that branch destroys the view in
        // the middle of its own visit.
        walked.push_back(NameOf(*view));
        if (view == &e) {
            // G goes before the walk has reached it and must be skipped. E goes while it is the
            // current entry, so its presenter must stay readable for the check that follows.
            engine::SceneManager::Current().DestroyImmediate(g.GetGameObject());
            engine::SceneManager::Current().DestroyImmediate(e.GetGameObject());
        }
        EXPECT_NE(presenter->Model, nullptr);
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"E", "F"}));
    // Of E, F and G only F is left.
    EXPECT_EQ(w.service->GetItems()->Count(), 1u);
}

}  // namespace
