/*
 * These test doubles stand in for pathfinding: the seeker records what was asked of it and the
 * path holds whatever points the test supplies. StartPath makes a request the running one and adds
 * a copy to the history. Nothing is computed, so the request stays open until the test calls
 * Complete, which fills a path, closes the request and raises OnPathComplete.
 */
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "game/gameplay/ai/AIPathfinding.h"

namespace ai_test {

// A path the test writes.
struct FakePath final : game::AIPath {
    std::vector<engine::Vector3> points;
    bool error = false;
    int claims = 0;
    // A flee request's parameters.
    engine::Vector3 start{0.0f, 0.0f, 0.0f};
    engine::Vector3 avoid{0.0f, 0.0f, 0.0f};
    int32_t searchLength = 0;
    int32_t spread = 0;
    float aimStrength = 0.0f;

    const std::vector<engine::Vector3>& GetPoints() const override { return points; }
    // A path without points counts as failed even when the flag is false.
    bool HasError() const override { return error || points.empty(); }
    void Claim(const void*) override { ++claims; }
    void Release(const void*) override { --claims; }
};

// A requester whose answers the test hands over with Complete, as a later frame would.
struct FakeSeeker final : game::IAISeeker {
    struct Request {
        engine::Vector3 from{0.0f, 0.0f, 0.0f};
        engine::Vector3 to{0.0f, 0.0f, 0.0f};
        FakePath* prepared = nullptr;
    };

    void StartPath(const engine::Vector3& from, const engine::Vector3& to) override {
        current = Request{from, to, nullptr};
        started.push_back(*current);
    }
    void StartPath(game::AIPath& prepared) override {
        auto& path = static_cast<FakePath&>(prepared);
        // A flee request has no destination, so the start fills both ends.
        current = Request{path.start, path.start, &path};
        started.push_back(*current);
    }
    game::AIPath& CreateFleePath(const engine::Vector3& start, const engine::Vector3& avoid,
                                 int32_t searchLength, int32_t spread, float aimStrength) override {
        FakePath& path = paths.emplace_back();
        path.start = start;
        path.avoid = avoid;
        path.searchLength = searchLength;
        path.spread = spread;
        path.aimStrength = aimStrength;
        return path;
    }
    void CancelCurrentPathRequest() override {
        // Cancelling with nothing running is not counted.
        if (current) ++cancels;
        current.reset();
    }
    bool IsDone() const override { return !current; }

    // Answers the running request with these points (an error with none).
    FakePath& Complete(std::vector<engine::Vector3> points, bool error = false) {
        // A prepared path is filled in place, so the reference CreateFleePath returned sees the
        // result.
        FakePath& path = current && current->prepared ? *current->prepared : paths.emplace_back();
        path.points = std::move(points);
        path.error = error;
        // Closed before the event, so a handler may start the next request without it being wiped
        // here.
        current.reset();
        OnPathComplete.Raise(path);
        return path;
    }
    // The straight way of the running request.
    FakePath& CompleteStraight() { return Complete({current->from, current->to}); }

    std::optional<Request> current;
    std::vector<Request> started;
    // A deque keeps references to earlier paths valid as new ones are appended.
    std::deque<FakePath> paths;
    int cancels = 0;
};

}  // namespace ai_test
