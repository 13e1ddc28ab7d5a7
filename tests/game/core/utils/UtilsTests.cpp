/*
 * Pins down the small helpers for weighted choice, shuffling, ranges, vectors, layers and lists,
 * along with the ordered map. Where a helper draws random numbers, most tests replace the app's
 * generator with a scripted one, so each draw and its result can be worked out by hand. The edges
 * get most of the attention: empty lists, bounds that count or don't, zero vectors, repeated keys.
 * The map tests at the end cover changes made during a walk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "game/core/utils/IWeight.h"
#include "game/core/utils/LayerUtils.h"
#include "game/core/utils/ListExtensions.h"
#include "game/core/utils/MathUtils.h"
#include "game/core/utils/MinMax.h"
#include "game/core/utils/OrderedMap.h"
#include "game/core/utils/SelectingUtils.h"
#include "game/core/utils/SortingUtils.h"
#include "game/core/utils/Vector3Extensions.h"
#include "harness/TestApp.h"

namespace {

using engine::Vector3;

// Plays back the draws a test scripts, and counts them.
class ScriptedRandom : public engine::Random {
public:
    // Each draw takes the front entry, so a test must script at least as many as the helper uses.
    // Reading the front of an empty deque is undefined.
    std::deque<float> values;
    std::deque<uint32_t> bits;
    // Counts float and bit draws together, which lets a test show that a helper drew nothing.
    int draws = 0;

    float Value() override {
        ++draws;
        const float v = values.front();
        values.pop_front();
        return v;
    }

protected:
    uint32_t NextBits() override {
        ++draws;
        const uint32_t b = bits.front();
        bits.pop_front();
        return b;
    }
};

struct Scripted : harness::TestApp {
    Scripted() {
        // The app takes ownership of the generator, so the plain pointer has to be taken before
        // the move leaves this one empty.
        auto owned = std::make_unique<ScriptedRandom>();
        random = owned.get();
        app.SetRandom(std::move(owned));
    }
    // Owns nothing. It is good for as long as the app keeps the generator it was given.
    ScriptedRandom* random;
};

struct Weighted : game::IWeight {
    std::string name;
    float weight;
    Weighted(std::string n, float w) : name(std::move(n)), weight(w) {}
    float GetWeight() const override { return weight; }
};

TEST(SelectingUtils, WalksTheWeightsInOrderAndFallsBackToAUniformIndex) {
    struct Row {
        std::vector<float> weights;
        float draw;
        uint32_t fallbackBits;
        std::string chosen;
    };
    const std::vector<Row> rows = {
        {{1, 0, 3}, 0.1f, 0, "a"},  // 0.4 lands in the first weight
        {{1, 0, 3}, 0.5f, 0, "c"},  // 2 passes the first and the empty second
        {{1, 0, 3}, 1.0f, 1, "b"},  // the total itself: only the fallback reaches a zero weight
        {{0, 0, 0}, 0.7f, 2, "c"},  // every weight 0: uniform by index
    };
    for (const Row& row : rows) {
        // A new app and generator for each row, so bits that one row leaves undrawn can't leak
        // into the next.
        Scripted t;
        std::vector<Weighted> items;
        const char* names[] = {"a", "b", "c"};
        for (size_t i = 0; i < row.weights.size(); ++i) items.emplace_back(names[i], row.weights[i]);
        t.random->values = {row.draw};
        // Scripted for every row, though a draw that lands inside a weight doesn't need them. For
        // three items, bits of 1 give index 1, the "b" that no weighted draw could reach.
        t.random->bits = {row.fallbackBits};
        EXPECT_EQ(game::SelectingUtils::SelectOneByWeights(items).name, row.chosen) << "draw " << row.draw;
    }
}

TEST(SelectingUtils, AcceptsListsOfPointersAndRefusesAnEmptyList) {
    Scripted t;
    Weighted a("a", 2), b("b", 2);
    std::vector<const Weighted*> items{&a, &b};
    // The weights add up to 4, so 0.75 becomes 3. That passes the 2 of the first item and lands in
    // the second.
    t.random->values = {0.75f};
    EXPECT_EQ(game::SelectingUtils::SelectOneByWeights(items), &b);
    std::vector<Weighted*> none;
    EXPECT_THROW(game::SelectingUtils::SelectOneByWeights(none), engine::ArgumentException);
}

TEST(SortingUtils, ShuffleSwapsFromTheBackAndDrawsNothingForShortLists) {
    Scripted t;
    std::vector<int> empty, one{7};
    game::SortingUtils::Shuffle(empty);
    game::SortingUtils::Shuffle(one);
    // Lists of zero or one element have nothing to swap. Nothing is scripted yet either, so a draw
    // here would have no value to return.
    EXPECT_EQ(t.random->draws, 0);
    EXPECT_EQ(one, std::vector<int>{7});

    std::vector<int> three{1, 2, 3};
    t.random->bits = {0, 0};  // k = 0 swaps with index 2, then k = 0 swaps with index 1
    game::SortingUtils::Shuffle(three);
    // Step by step: 1 2 3 becomes 3 2 1 after the first swap and 2 3 1 after the second. The last
    // remaining element needs no draw, so three elements take two.
    EXPECT_EQ(three, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(t.random->draws, 2);
}

TEST(SortingUtils, SortByWeightsAscends) {
    std::vector<Weighted> items{{"heavy", 9}, {"light", 1}, {"mid", 4}};
    game::SortingUtils::SortByWeights(items);
    EXPECT_EQ(items[0].name, "light");
    EXPECT_EQ(items[2].name, "heavy");
}

TEST(MinMax, IntRangesIncludeBothEnds) {
    harness::TestApp t;
    EXPECT_FLOAT_EQ((game::MinMaxInt{2, 2}.Rand()), 2.0f);
    std::set<float> seen;
    // With 200 draws from an even generator, missing one of three values is practically
    // impossible, so the set shows that both ends can come up and nothing outside them does.
    for (int i = 0; i < 200; ++i) seen.insert(game::MinMaxInt{1, 3}.Rand());
    EXPECT_EQ(seen, (std::set<float>{1.0f, 2.0f, 3.0f}));
    // The upper end is the largest int32, so adding 1 to include it would overflow in 32 bits. The
    // check below casts its bound to float because the result is a float, and both ends round to
    // the same one.
    const float top =
        game::MinMaxInt{std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()}.Rand();
    EXPECT_GE(top, static_cast<float>(std::numeric_limits<int32_t>::max() - 1));
    const game::MinMaxFloat range{0.5f, 1.5f};
    EXPECT_TRUE(range.InRange(0.5f));
    EXPECT_TRUE(range.InRange(1.5f));
    EXPECT_FALSE(range.InRange(1.6f));
}

// Input of length exactly 1, such as (0.6, 0.8), passes through unchanged, and shorter input is
// not stretched. (3, 4) has length 5 and is divided by it. The second input becomes z, and y stays
// 0.
TEST(MathUtils, ClampsOnlyInputLongerThanOne) {
    EXPECT_EQ(game::MathUtils::GetClampedInput(0.6f, 0.8f), Vector3(0.6f, 0, 0.8f));
    const Vector3 cut = game::MathUtils::GetClampedInput(3, 4);
    EXPECT_FLOAT_EQ(cut.x, 0.6f);
    EXPECT_FLOAT_EQ(cut.z, 0.8f);
    EXPECT_EQ(game::MathUtils::GetClampedInput(0.1f, 0), Vector3(0.1f, 0, 0));
}

TEST(MathUtils, FieldOfViewComparesTheFullAngleStrictly) {
    const Vector3 forward{0, 0, 1};
    // Straight ahead is an angle of 0, and 0 is not less than 0, so a field of view of 0 sees
    // nothing.
    EXPECT_FALSE(game::MathUtils::IsInFOV(forward, {0, 0, 0}, {0, 0, 5}, 0));
    EXPECT_TRUE(game::MathUtils::IsInFOV(forward, {0, 0, 0}, {0, 0, 5}, 1));
    // A target at the view position counts as straight ahead.
    EXPECT_TRUE(game::MathUtils::IsInFOV(forward, {1, 1, 1}, {1, 1, 1}, 1));
    // 90 degrees off the axis: the angle is compared whole, not halved.
    EXPECT_TRUE(game::MathUtils::IsInFOV(forward, {0, 0, 0}, {3, 0, 0}, 91));
    EXPECT_FALSE(game::MathUtils::IsInFOV(forward, {0, 0, 0}, {3, 0, 0}, 89));
}

TEST(MathUtils, PlanarDirectionFallsBackToTheRotatedUpWhenFacingAlongUp) {
    const Vector3 level =
        game::MathUtils::GetPlanarDirection(engine::quat::Euler(30, 90, 0), engine::vec::Up);
    // Flattening a view pitched by 30 degrees leaves a length of about 0.87, so a result of 1
    // shows that the direction is normalised again.
    EXPECT_NEAR(level.x, 1.0f, 1e-5f);
    EXPECT_NEAR(level.y, 0.0f, 1e-5f);
    // Looking straight down: forward projects to nothing, the rotated up (forward-ish) is used.
    const Vector3 down = game::MathUtils::GetPlanarDirection(engine::quat::Euler(90, 0, 0), engine::vec::Up);
    EXPECT_NEAR(down.z, 1.0f, 1e-5f);
    // Without an up vector there is no plane to project onto, and the plain forward direction
    // comes back.
    EXPECT_EQ(game::MathUtils::GetPlanarDirection(engine::quat::Identity(), Vector3(0, 0, 0)),
              Vector3(0, 0, 1));
}

TEST(MathUtils, RandomOnCircleIsAtTheRadiusOrZeroForTheCentre) {
    Scripted t;
    t.random->values = {0.75f, 0.5f};  // (0.5, 0) or (0, 0.5) inside the unit circle
    const Vector3 point = game::MathUtils::RandomOnCircleRadius(4);
    EXPECT_NEAR(engine::vec::Magnitude(point), 4.0f, 1e-5f);
    // One coordinate must be zero, but the check doesn't depend on which of the two draws becomes
    // x and which z.
    EXPECT_NEAR(point.x * point.z, 0.0f, 1e-6f);
    EXPECT_EQ(point.y, 0.0f);
    // Two draws of 0.5 give the centre of the circle. It has no direction to scale to the radius,
    // so the result is zero and not a division by zero.
    t.random->values = {0.5f, 0.5f};
    EXPECT_EQ(game::MathUtils::RandomOnCircleRadius(4), Vector3(0, 0, 0));
}

TEST(Vector3Extensions, DistancesIgnoreHeightAndTheDonutExcludesItsEdges) {
    // The sides 3 and 4 give 5, and the height difference of 12 plays no part.
    EXPECT_FLOAT_EQ(game::Vector3Extensions::DistancePlain({0, 5, 0}, {3, -7, 4}), 5.0f);
    const Vector3 c{0, 0, 0};
    struct Row {
        float x, inner;
        bool inside;
    };
    // The outer radius is 5 and the height of 9 is ignored. Distances of exactly 2 and 5 fall
    // outside. An inner radius of 0 or less means there is no hole, so even the centre counts as
    // inside.
    for (const Row& row : {Row{2.0f, 2, false}, Row{2.5f, 2, true}, Row{5.0f, 2, false}, Row{0.0f, 0, true},
                           Row{1.0f, -1, true}, Row{4.9f, 0, true}}) {
        EXPECT_EQ(game::Vector3Extensions::InDonut({row.x, 9, 0}, c, row.inner, 5), row.inside)
            << "distance " << row.x << " inner " << row.inner;
    }
    EXPECT_EQ(game::Vector3Extensions::InCircle({5, 0, 0}, c, 5), false);
}

TEST(LayerUtils, MasksHoldOneLayer) {
    EXPECT_EQ(game::LayerUtils::ToLayerMask(0), 1);
    EXPECT_EQ(game::LayerUtils::ToLayerMask(8), 256);
    // Layer 31 uses the sign bit, so its mask is the lowest int32 and not a positive number.
    EXPECT_EQ(game::LayerUtils::ToLayerMask(31), std::numeric_limits<int32_t>::min());
    // The shift wraps at 32, so layer 32 gives the same mask as layer 0.
    EXPECT_EQ(game::LayerUtils::ToLayerMask(32), 1);
}

TEST(ListExtensions, IndexesInOrderAndRefusesARepeatedKey) {
    const std::vector<std::string> words{"oxygen", "energy"};
    using Map = game::StringMap<std::string>;
    const auto byFirst =
        game::ListExtensions::AsDictionary<Map>(words, [](const std::string& w) { return w.substr(0, 1); });
    EXPECT_EQ(*byFirst.Find("e"), "energy");
    // "o" comes first because its word does. A map sorted by key would start with "e".
    EXPECT_EQ((*byFirst.begin()).first, "o");
    const std::vector<std::string> twice{"oxygen", "ore"};
    // Both words give the key "o", and the helper throws instead of letting one replace the other.
    EXPECT_THROW(
        game::ListExtensions::AsDictionary<Map>(twice, [](const std::string& w) { return w.substr(0, 1); }),
        engine::ArgumentException);
}

// ----- the walkable map the registers rely on -----

std::vector<std::string> Keys(const game::StringMap<int>& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(OrderedMap, KeepsInsertionOrderAcrossRemovals) {
    game::StringMap<int> map;
    for (const char* key : {"a", "b", "c"}) map.TryAdd(key, 0);
    // A key that is already present is refused, and the return value is how the caller learns of
    // it.
    EXPECT_FALSE(map.TryAdd("b", 5));
    map.Remove("a");
    map.TryAdd("a", 1);
    // A key that is removed and added again goes to the end and doesn't get its old place back.
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(map.Size(), 3u);
}

TEST(OrderedMap, AWalkSeesEntriesAddedAndSkipsEntriesRemovedMeanwhile) {
    game::StringMap<std::shared_ptr<int>> map;
    map.TryAdd("a", std::make_shared<int>(1));
    map.TryAdd("b", std::make_shared<int>(2));
    map.TryAdd("c", std::make_shared<int>(3));
    std::vector<int> seen;
    // Visiting "a" removes it and "b" and adds "d", so the walk goes on to "c" and then to the new
    // "d".
    for (auto& [key, value] : map) {
        if (key == "a") {
            map.Remove("a");  // the entry being visited: its value must stay readable
            map.Remove("b");
            map.TryAdd("d", std::make_shared<int>(4));
        }
        // During the first step the entry has already been removed from the map, yet its value of
        // 1 can still be read here.
        seen.push_back(*value);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    // The two are "c" and "d". The removed entries stop counting although the walk passed over
    // their places.
    EXPECT_EQ(map.Size(), 2u);
    EXPECT_EQ(map.Find("a"), nullptr);
    // Adding once the walk is over checks that the removals left no gaps or stale keys behind for
    // the next walk.
    map.TryAdd("e", std::make_shared<int>(5));
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"c", "d", "e"}));
}

}  // namespace
