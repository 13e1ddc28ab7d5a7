/*
 * Checks a multicast event by logging handler calls as it is raised and comparing the order with
 * what was expected. Handlers are removed by object and method, by token, or by a subscription
 * object that ends its handler when destroyed. Many tests change the handler list from inside a
 * handler, where two rules hold: additions wait for the next raise, and removals take effect at
 * once. The last group covers ownership of subscription objects, including ones that outlive their
 * event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Event.h"

namespace {

// Has two methods with the same signature, so tests can tell a handler matched by object alone
// from one matched by object and method. The log is borrowed and must outlive the recorder's use.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    void OnValue(int value) { log->push_back(name + ":" + std::to_string(value)); }
    void OnOther(int value) { log->push_back(name + "-other:" + std::to_string(value)); }
};

TEST(Event, RaisesInSubscriptionOrder) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    engine::Event<int> event;
    event.Subscribe(&a, &Recorder::OnValue);
    event.Subscribe([&](int v) { log.push_back("lambda:" + std::to_string(v)); });
    event.Subscribe(&b, &Recorder::OnValue);
    event.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "lambda:7", "b:7"}));
}

TEST(Event, DuplicateHandlerIsCalledTwiceAndOneUnsubscribeRemovesOneCopy) {
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    engine::Event<int> event;
    event.Subscribe(&a, &Recorder::OnValue);
    event.Subscribe(&a, &Recorder::OnValue);
    event.Raise(1);
    // One of the two copies goes, so the raise of 2 is logged once. The second call removes the
    // other, and the raise of 3 reaches nobody.
    event.Unsubscribe(&a, &Recorder::OnValue);
    event.Raise(2);
    event.Unsubscribe(&a, &Recorder::OnValue);
    event.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:1", "a:2"}));
    EXPECT_TRUE(event.Empty());
}

TEST(Event, IdentityIsObjectAndMethod) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    engine::Event<int> event;
    event.Subscribe(&a, &Recorder::OnValue);
    event.Subscribe(&a, &Recorder::OnOther);
    event.Subscribe(&b, &Recorder::OnValue);
    // Neither another object's handler nor another method of the same object is removed.
    event.Unsubscribe(&b, &Recorder::OnOther);
    // Removes one of the three handlers; the other method of a and the same method of b both stay.
    event.Unsubscribe(&a, &Recorder::OnValue);
    event.Raise(5);
    EXPECT_EQ(log, (std::vector<std::string>{"a-other:5", "b:5"}));
}

TEST(Event, UnsubscribingAnUnknownHandlerOrTokenIsHarmless) {
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    engine::Event<int> event;
    event.Unsubscribe(&a, &Recorder::OnValue);
    event.Unsubscribe(engine::EventToken{});
    // Nothing has been subscribed yet, so this token cannot belong to a handler.
    event.Unsubscribe(engine::EventToken{42});
    event.Subscribe(&a, &Recorder::OnValue);
    event.Raise(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST(Event, HandlersAddedDuringARaiseWaitForTheNextRaise) {
    std::vector<std::string> log;
    engine::Event<int> event;
    bool added = false;
    event.Subscribe([&](int v) {
        log.push_back("first:" + std::to_string(v));
        // Without the flag the second raise would subscribe another copy. The added handler misses
        // the raise of 1 and comes last in the raise of 2.
        if (!added) {
            added = true;
            event.Subscribe([&](int w) { log.push_back("added:" + std::to_string(w)); });
        }
    });
    event.Subscribe([&](int v) { log.push_back("second:" + std::to_string(v)); });
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "second:1"}));
    log.clear();
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first:2", "second:2", "added:2"}));
}

TEST(Event, AHandlerRemovedDuringARaiseIsNotCalledLaterInIt) {
    // The second handler's object is freed by the first: calling it would use freed memory.
    struct Listener {
        std::vector<std::string>* log;
        void OnValue(int v) { log->push_back("listener:" + std::to_string(v)); }
    };
    std::vector<std::string> log;
    auto listener = std::make_unique<Listener>(Listener{&log});
    engine::Event<int> event;
    event.Subscribe([&](int v) {
        log.push_back("disposer:" + std::to_string(v));
        // Unsubscribing has to come before the reset, since the handler is found by the object's
        // address and get() returns null afterwards.
        event.Unsubscribe(listener.get(), &Listener::OnValue);
        listener.reset();
    });
    // Subscribed after the disposer, so that its turn would come later in the same raise.
    event.Subscribe(listener.get(), &Listener::OnValue);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"disposer:1"}));

    // Clearing during a raise stops the rest of it too.
    std::vector<int> seen;
    engine::Event<> cleared;
    cleared.Subscribe([&] {
        seen.push_back(1);
        cleared.Clear();
    });
    cleared.Subscribe([&] { seen.push_back(2); });
    cleared.Raise();
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST(Event, HandlerMayRemoveItselfAndRaiseAgain) {
    std::vector<int> seen;
    engine::Event<int> event;
    engine::EventToken self;
    self = event.Subscribe([&](int v) {
        seen.push_back(v);
        // The token is captured by reference because it is assigned only once Subscribe has
        // returned. With the handler already removed, the nested raise of 2 finds nobody, so seen
        // holds just 1 and not 1, 2, 3.
        event.Unsubscribe(self);
        if (v < 3) event.Raise(v + 1);
    });
    event.Raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST(Event, NestedRaiseSeesItsOwnSnapshot) {
    std::vector<std::string> log;
    engine::Event<int> event;
    event.Subscribe([&](int v) {
        log.push_back("a" + std::to_string(v));
        if (v == 1) event.Raise(2);
    });
    event.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    event.Raise(1);
    // The nested raise runs to its end, a2 then b2, before the outer one goes on to b1.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST(Event, ConcurrentSubscriptionsAreNotLost) {
    engine::Event<> event;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                event.Subscribe([] {});
                // Raising while other threads subscribe makes the handler list be read and changed
                // at the same time. The handlers are empty, so they add no shared state of their
                // own.
                event.Raise();
            }
        });
    for (auto& th : threads) th.join();
    // Four threads with 200 subscriptions each must leave 800; a lost update would show as a
    // smaller count.
    EXPECT_EQ(event.Count(), static_cast<size_t>(kThreads * kPerThread));
}

TEST(EventSubscription, EndsItsOwnHandlerOnlyWhenDestroyed) {
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    engine::Event<int> event;
    // A delegate-style copy of the same handler is not touched by the subscription's end.
    event.Subscribe(&a, &Recorder::OnValue);
    {
        engine::Subscription owned = event.Connect(&a, &Recorder::OnValue);
        // The subscription needs a name even though it is not read again: a discarded temporary
        // would end the handler at once.
        engine::Subscription lambda = event.Connect([&](int v) { log.push_back("l:" + std::to_string(v)); });
        EXPECT_TRUE(owned.IsActive());
        event.Raise(1);
    }
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:1", "l:1", "a:2"}));
}

TEST(EventSubscription, MoveTransfersResetEndsAndReleaseKeeps) {
    int calls = 0;
    engine::Event<> event;
    engine::Subscription first = event.Connect([&] { ++calls; });
    engine::Subscription moved = std::move(first);
    EXPECT_FALSE(first.IsActive());
    event.Raise();
    EXPECT_EQ(calls, 1);

    // Assigning over a live subscription ends the one it held.
    moved = event.Connect([&] { calls += 10; });
    event.Raise();
    // The new handler adds 10 to 1. Had the old one survived the assignment, the count would be
    // 12.
    EXPECT_EQ(calls, 11);

    moved.Reset();
    event.Raise();
    EXPECT_EQ(calls, 11);

    {
        engine::Subscription kept = event.Connect([&] { calls += 100; });
        // Release gives up ownership without ending the handler, so it still adds its 100 after
        // kept has gone out of scope.
        kept.Release();
    }
    event.Raise();
    EXPECT_EQ(calls, 111);
}

TEST(EventSubscription, OutlivingTheEventIsHarmless) {
    engine::Subscription survivor;
    {
        engine::Event<> event;
        survivor = event.Connect([] {});
        EXPECT_TRUE(survivor.IsActive());
    }
    // The subscription notices that its event is gone, so ending it afterwards has nothing to
    // touch.
    EXPECT_FALSE(survivor.IsActive());
    survivor.Reset();
}

TEST(EventSubscription, AnObjectEndedMidRaiseIsNotCalledAfterwards) {
    // The usual shape: a listener that keeps its subscription as a member is freed by an earlier
    // handler of the same raise; its handler must not run on freed memory.
    struct Listener {
        std::vector<std::string>* log;
        // Destroying the listener destroys this member, which removes the handler without an
        // explicit Unsubscribe.
        engine::Subscription subscription;
        void OnValue(int v) { log->push_back("listener:" + std::to_string(v)); }
    };
    std::vector<std::string> log;
    engine::Event<int> event;
    auto listener = std::make_unique<Listener>();
    // Connected before the listener so that it runs first, and held in a variable so that it is
    // still connected when the event is raised.
    engine::Subscription disposer = event.Connect([&](int) {
        log.push_back("disposer");
        listener.reset();
    });
    listener->log = &log;
    listener->subscription = event.Connect(listener.get(), &Listener::OnValue);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"disposer"}));
    // Just the disposer is left; the listener's entry was removed and not merely skipped.
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
