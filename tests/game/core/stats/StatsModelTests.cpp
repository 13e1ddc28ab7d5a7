/*
 * Checks which events a stat raises, in which order, and with what values visible to the listener
 * at that moment. A log subscribes to a stat's four events and turns each into a short text, so a
 * whole sequence compares as a list of strings. The float and int tests are tables: each row sets
 * the fields directly, attaches the log, runs one action and compares the events and final state.
 * Flags, percentages and ids are covered by plain tests at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Subscription.h"
#include "game/core/stats/BoolStatsModel.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/core/stats/Ids.h"
#include "game/core/stats/IntStatsModel.h"
#include "game/core/stats/StatsExtensions.h"

namespace {

// Records every event of a stat as "name@value/max", in the order raised.
template <class T>
struct EventLog {
    std::vector<std::string> events;
    // Holds the connections for as long as the log exists; the handlers write into this object.
    std::vector<engine::Subscription> subscriptions;

    // Attach the log only after the starting fields are set, and before any other handler. In the
    // nested case below it has to note the outer event before the second handler changes the stat.
    explicit EventLog(game::IStats<T>& stat) {
        Watch(stat.OnChangedEvent, "changed");
        Watch(stat.OnMaximumChangedEvent, "maxChanged");
        Watch(stat.OnMinimumEvent, "min");
        Watch(stat.OnMaximumEvent, "max");
    }

    void Watch(engine::Event<game::IStats<T>&>& event, std::string name) {
        // The name is captured by value because the parameter is gone once Watch returns. The log
        // itself is captured by address, so it must not be copied or moved while connected. Value
        // and maximum are read when the event fires, so the text shows the state the listener saw.
        subscriptions.push_back(event.Connect([this, name](game::IStats<T>& s) {
            events.push_back(name + "@" + Text(s.GetValue()) + "/" + Text(s.GetMax()));
        }));
    }

    static std::string Text(float v) {
        // to_string gives six decimals, so 5.00002 arrives as "5.000020" and loses its last zero.
        // For 100 the trimming stops at the point, leaving "100.", and the next line removes the
        // point. The zeros of 100 itself are never reached.
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    static std::string Text(int32_t v) { return std::to_string(v); }
    static std::string Text(bool v) { return v ? "true" : "false"; }
};

struct FloatCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits or underscores.
    const char* name;
    float min, max, value;
    // Takes the stat by reference, so the action works on the same object the log is watching.
    std::function<void(game::FloatStatsModel&)> act;
    std::vector<std::string> events;
    float finalValue, finalMax;
};

class FloatStatSequences : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatStatSequences, RaiseTheirEventsInOrder) {
    const FloatCase& c = GetParam();
    game::FloatStatsModel stat;
    // Plain field writes neither clamp nor raise events, so a row may start out of bounds, such as
    // a value of 0 with a minimum of 10.
    stat.min = c.min;
    stat.max = c.max;
    stat.value = c.value;
    EventLog<float> log(stat);
    c.act(stat);
    EXPECT_EQ(log.events, c.events);
    EXPECT_FLOAT_EQ(stat.value, c.finalValue);
    EXPECT_FLOAT_EQ(stat.max, c.finalMax);
}

std::unique_ptr<game::FloatStatsModel> Source(float value, float max) {
    auto s = std::make_unique<game::FloatStatsModel>();
    s->id = 42;
    s->name = "stamina";
    s->value = value;
    s->max = max;
    // Differs from the default minimum of 0, so a copy of this field would show. In a call such as
    // From(*Source(150, 200)) the temporary lives until the whole call has returned.
    s->min = -50.0f;
    return s;
}

// A change raises "changed" first, then "min", then "max" for the bounds reached. The two
// precision rows put the smallest accepted change between about 0.000005 and 0.00002. In the From
// row, 150 is cut to the old maximum of 100, and only then does the maximum rise to 200, so the
// value ends at 100. A change of maximum raises "changed" before "maxChanged".
INSTANTIATE_TEST_SUITE_P(
    Stats, FloatStatSequences,
    ::testing::Values(
        // The change test uses the request before clamping: a request past a reached bound
        // still tells the listeners, every time.
        FloatCase{"SetPastTheReachedMaximum",
                  0,
                  100,
                  100,
                  [](auto& s) { s.Set(150); },
                  {"changed@100/100", "max@100/100"},
                  100,
                  100},
        FloatCase{"IncrementAtTheMaximumTwice",
                  0,
                  100,
                  100,
                  [](auto& s) {
                      // The request of 101 differs from the stored 100, so it counts as a change,
                      // although clamping brings it back to 100. The second call does the same,
                      // hence two pairs of events.
                      s.Increment(1);
                      s.Increment(1);
                  },
                  {"changed@100/100", "max@100/100", "changed@100/100", "max@100/100"},
                  100,
                  100},
        FloatCase{"DecrementPastTheMinimum",
                  0,
                  100,
                  3,
                  [](auto& s) { s.Decrement(10); },
                  {"changed@0/100", "min@0/100"},
                  0,
                  100},
        FloatCase{"ChangeBelowPrecisionIsIgnored", 0, 100, 5, [](auto& s) { s.Set(5.000005f); }, {}, 5, 100},
        FloatCase{"ChangeAbovePrecisionIsStored",
                  0,
                  100,
                  5,
                  [](auto& s) { s.Set(5.00002f); },
                  {"changed@5.00002/100"},
                  5.00002f,
                  100},
        FloatCase{"MinimumEqualToMaximumRaisesBothInOrder",
                  10,
                  10,
                  0,
                  [](auto& s) { s.Set(7); },
                  {"changed@10/10", "min@10/10", "max@10/10"},
                  10,
                  10},
        // The value stays above a lowered maximum.
        FloatCase{"SetMaxDoesNotReclamp",
                  0,
                  100,
                  80,
                  [](auto& s) { s.SetMax(50); },
                  {"changed@80/50", "maxChanged@80/50"},
                  80,
                  50},
        FloatCase{"SetMaxWithinPrecisionIsIgnored",
                  0,
                  100,
                  80,
                  [](auto& s) { s.SetMax(100.000001f); },
                  {},
                  80,
                  100},
        FloatCase{"ResetSetsTheMaximum",
                  0,
                  100,
                  30,
                  [](auto& s) { s.Reset(); },
                  {"changed@100/100", "max@100/100"},
                  100,
                  100},
        // From clamps the value by the bounds it meets, then raises the maximum.
        FloatCase{"FromClampsBeforeRaisingTheMaximum",
                  0,
                  100,
                  80,
                  [](auto& s) { s.From(*Source(150, 200)); },
                  {"changed@100/100", "max@100/100", "changed@100/200", "maxChanged@100/200"},
                  100,
                  200},
        // A handler that changes the stat again: the nested change runs to completion, and
        // the outer one then tests the fields as the handler left them.
        FloatCase{"HandlerChangingTheStatAgain",
                  0,
                  100,
                  50,
                  [](auto& s) {
                      // The handler's own change raises the same event again; the flag makes it
                      // act on the first one only.
                      bool first = true;
                      auto nested = s.OnChangedEvent.Connect([&](game::IStats<float>& stat) {
                          if (!std::exchange(first, false)) return;
                          stat.Change(100);
                      });
                      // Set(10) stores 10 and raises "changed", in which the handler sets 100 and
                      // so raises "changed" and "max". Back in the outer call the value is now
                      // 100, so "max" is raised a second time. Handlers must therefore expect
                      // repeated bound events.
                      s.Set(10);
                  },
                  {"changed@10/100", "changed@100/100", "max@100/100", "max@100/100"},
                  100,
                  100}),
    [](const ::testing::TestParamInfo<FloatCase>& info) { return info.param.name; });

TEST(FloatStat, FromCopiesIdAndNameButNotTheMinimum) {
    game::FloatStatsModel stat;
    stat.max = 100;
    stat.From(*Source(10, 100));
    EXPECT_EQ(stat.id, 42);
    EXPECT_EQ(stat.name, "stamina");
    // The source's minimum was -50, so 0 shows that the stat kept its own.
    EXPECT_FLOAT_EQ(stat.min, 0.0f);
    EXPECT_FLOAT_EQ(stat.value, 10.0f);
}

TEST(FloatStat, BoundTestsCompareWithTheBoundsInclusive) {
    game::FloatStatsModel stat;
    stat.max = 50;
    // Written directly, because Set would have clamped it to 50. A value beyond a bound counts as
    // having reached it, so 80 is at the maximum of 50 and -1 is at the minimum of 0.
    stat.value = 80;
    EXPECT_TRUE(stat.IsMax());
    EXPECT_FALSE(stat.IsMin());
    stat.value = -1;
    EXPECT_TRUE(stat.IsMin());
}

struct IntCase {
    const char* name;
    int32_t min, max, value;
    // The same kind of table as for floats, but without a final maximum: the event texts already
    // show it.
    std::function<void(game::IntStatsModel&)> act;
    std::vector<std::string> events;
    int32_t finalValue;
};

class IntStatSequences : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntStatSequences, RaiseTheirEventsInOrder) {
    const IntCase& c = GetParam();
    // Integers are compared exactly, with no precision margin, so a difference of 1 is a change
    // and only an equal request is ignored.
    game::IntStatsModel stat;
    stat.min = c.min;
    stat.max = c.max;
    stat.value = c.value;
    EventLog<int32_t> log(stat);
    c.act(stat);
    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(stat.value, c.finalValue);
}

// The saturation rows use the limits both as bounds and as amounts.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Adding 2147483647 to 5 would overflow, which is undefined for signed integers, so the sum has to
// stop at the limit before it is clamped. Downwards, -5 less 2147483647 would be -2147483652, four
// below the lowest int, and it stops at -2147483648. Each result is also the row's bound, so the
// bound event follows.
INSTANTIATE_TEST_SUITE_P(
    Stats, IntStatSequences,
    ::testing::Values(
        IntCase{
            "SetPastTheReachedMaximum", 0, 3, 3, [](auto& s) { s.Set(5); }, {"changed@3/3", "max@3/3"}, 3},
        IntCase{"EqualValueIsIgnored", 0, 3, 2, [](auto& s) { s.Change(2); }, {}, 2},
        IntCase{
            "DecrementToTheMinimum", 0, 3, 1, [](auto& s) { s.Decrement(1); }, {"changed@0/3", "min@0/3"}, 0},
        // An increment past the int range saturates, then clamps.
        IntCase{"IncrementPastTheIntRange",
                0,
                kIntMax,
                5,
                [](auto& s) { s.Increment(kIntMax); },
                {"changed@2147483647/2147483647", "max@2147483647/2147483647"},
                kIntMax},
        IntCase{"DecrementPastTheIntRange",
                kIntMin,
                10,
                -5,
                [](auto& s) { s.Decrement(kIntMax); },
                {"changed@-2147483648/10", "min@-2147483648/10"},
                kIntMin},
        IntCase{"SetMaxDoesNotReclamp",
                0,
                3,
                3,
                [](auto& s) { s.SetMax(1); },
                {"changed@3/1", "maxChanged@3/1"},
                3}),
    [](const ::testing::TestParamInfo<IntCase>& info) { return info.param.name; });

// As the containers create them: minimum false, maximum true.
void MakeFlag(game::BoolStatsModel& stat, bool value) {
    // Written straight to the fields, so preparing a flag raises no events and the log starts
    // empty.
    stat.min = false;
    stat.max = true;
    stat.value = value;
}

TEST(BoolStat, SettingRaisesTheBoundItReaches) {
    game::BoolStatsModel stat;
    MakeFlag(stat, false);
    EventLog<bool> log(stat);
    stat.Set(true);
    // The flag is already true, so this adds nothing to the log: three calls give four events, not
    // six.
    stat.Set(true);
    stat.Change(false);
    EXPECT_EQ(log.events, (std::vector<std::string>{"changed@true/true", "max@true/true",
                                                    "changed@false/true", "min@false/true"}));
    EXPECT_TRUE(stat.IsMin());
}

TEST(BoolStat, IncrementsFailWithTheirMessagesAndChangeNothing) {
    game::BoolStatsModel stat;
    MakeFlag(stat, false);
    EventLog<bool> log(stat);
    try {
        stat.Increment(true);
        // Reached only if no exception came. FAIL returns from the test at once, so the decrement
        // isn't tried after a failed increment.
        FAIL() << "incremented a bool stat";
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Bool stats can't be incremented");
    }
    try {
        stat.Decrement(true);
        FAIL() << "decremented a bool stat";
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Bool stats can't be decremented");
    }
    // The exceptions must come before any write or event, so after both attempts the flag is still
    // false and no listener has heard anything.
    EXPECT_FALSE(stat.value);
    EXPECT_TRUE(log.events.empty());
}

TEST(StatsExtensions, PercentIsTheClampedFillFraction) {
    struct Row {
        float value, max, percent;
    };
    // 150 of 100 is cut to 1 and -5 to 0, so a bar drawn from the result stays within its ends. A
    // maximum of 0 gives 0, where a plain division of 10 by 0 would give infinity.
    for (const Row& row : {Row{50, 100, 0.5f}, Row{150, 100, 1.0f}, Row{-5, 100, 0.0f}, Row{10, 0, 0.0f}}) {
        game::FloatStatsModel stat;
        stat.value = row.value;
        stat.max = row.max;
        EXPECT_FLOAT_EQ(game::StatsExtensions::Percent(stat), row.percent) << row.value << "/" << row.max;
    }
}

TEST(Ids, HandOutConsecutiveIds) {
    // The start is read and not assumed, because every stat created earlier in the process has
    // already drawn from the counter. The steps of one hold only while nothing else takes an id in
    // between.
    const int32_t first = game::Ids::Id();
    EXPECT_EQ(game::Ids::Id(), first + 1);
    EXPECT_EQ(game::Ids::Id(), first + 2);
}

}  // namespace
