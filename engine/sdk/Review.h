#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/sdk/ReviewSdkData.h"
#include "engine/sdk/StandIn.h"

namespace engine::sdk {

enum class ReviewError : int32_t {
    None = 0,
    StoreUnavailable = 1,
    NetworkError = 2,
    // A launch with a token this store did not hand out, or one already launched.
    InvalidToken = 3,
    Internal = 4,
};

// The store's permission to show its review prompt once.
struct ReviewInfo {
    int64_t token = 0;
};

// A step of the review flow that completes on a later frame. Main thread.
class ReviewOperation {
public:
    bool IsDone() const { return _done; }
    ReviewError GetError() const { return _error; }
    // The token a successful request hands out; null otherwise.
    const std::shared_ptr<const ReviewInfo>& GetResult() const { return _result; }

private:
    friend class ReviewSdk;
    bool _done = false;
    ReviewError _error = ReviewError::None;
    std::shared_ptr<const ReviewInfo> _result;
};

class ReviewSdk;

// The store's in-app review interface, as one caller holds it.
class ReviewManager {
public:
    explicit ReviewManager(ReviewSdk& sdk) : _sdk(sdk) {}

    std::shared_ptr<const ReviewOperation> RequestReviewFlow();
    std::shared_ptr<const ReviewOperation> LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info);

private:
    ReviewSdk& _sdk;
};

// The store's review prompt of one application, as a stand-in: nothing is shown; requests and
// launches complete in the frame's Update phase, never in the frame that asked, with the
// outcomes of ReviewSdkData, and every call and outcome is recorded.
class ReviewSdk {
public:
    explicit ReviewSdk(Application& app);
    ~ReviewSdk();
    ReviewSdk(const ReviewSdk&) = delete;
    ReviewSdk& operator=(const ReviewSdk&) = delete;

    static ReviewSdk& Of(Application& app);

    // The answers; loaded from "data/sdk/ReviewSdk" on first use unless set. Read when a step
    // starts.
    const ReviewSdkData& Outcomes();
    void SetOutcomes(std::shared_ptr<ReviewSdkData> outcomes);

    std::unique_ptr<ReviewManager> CreateManager() { return std::make_unique<ReviewManager>(*this); }

    // "request", "request gave token <n>", "request failed <code>", "launch <n>", "launched <n>",
    // "launch failed <code>", in order.
    const std::vector<std::string>& Records() const { return _records; }

private:
    friend class ReviewManager;
    std::shared_ptr<const ReviewOperation> Request();
    std::shared_ptr<const ReviewOperation> Launch(std::shared_ptr<const ReviewInfo> info);
    std::shared_ptr<const ReviewOperation> Later(float seconds,
                                                 std::function<void(ReviewOperation&)> complete);

    Application& _app;
    std::shared_ptr<ReviewSdkData> _outcomes;
    DeferredActions _deferred;
    std::vector<std::string> _records;
    // Tokens handed out and not launched yet.
    std::vector<int64_t> _issued;
    int64_t _nextToken = 1;
};

}  // namespace engine::sdk
