/*
 * Imitates a store's two-step review prompt: a request hands out a token and a launch spends it.
 * ReviewManager forwards to ReviewSdk, where Request and Launch read the configured outcome at
 * once and pass a completion to Later. Later returns an unfinished ReviewOperation, which the
 * deferred queue fills in on a later frame, so callers poll IsDone() before reading the error or
 * the token.
 */
#include "engine/sdk/Review.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace engine::sdk {

namespace {
constexpr const char* OutcomesAddress = "data/sdk/ReviewSdk";
}

std::shared_ptr<const ReviewOperation> ReviewManager::RequestReviewFlow() { return _sdk.Request(); }

std::shared_ptr<const ReviewOperation> ReviewManager::LaunchReviewFlow(
    std::shared_ptr<const ReviewInfo> info) {
    return _sdk.Launch(std::move(info));
}

ReviewSdk::ReviewSdk(Application& app) : _app(app), _deferred(app, "A review step") {}

ReviewSdk::~ReviewSdk() = default;

ReviewSdk& ReviewSdk::Of(Application& app) { return app.Module<ReviewSdk>(); }

const ReviewSdkData& ReviewSdk::Outcomes() {
    if (!_outcomes) _outcomes = LoadOutcomes<ReviewSdkData>(_app, OutcomesAddress, "review");
    return *_outcomes;
}

void ReviewSdk::SetOutcomes(std::shared_ptr<ReviewSdkData> outcomes) { _outcomes = std::move(outcomes); }

std::shared_ptr<const ReviewOperation> ReviewSdk::Request() {
    const ReviewSdkData& outcomes = Outcomes();
    // Copied now, so replacing the outcomes while the request is pending does not change its
    // result.
    const auto error = static_cast<ReviewError>(outcomes.requestError);
    _records.emplace_back("request");
    return Later(outcomes.requestSeconds, [this, error](ReviewOperation& operation) {
        operation._error = error;
        if (error != ReviewError::None) {
            _records.push_back("request failed " + std::to_string(static_cast<int32_t>(error)));
            return;
        }
        auto info = std::make_shared<ReviewInfo>();
        info->token = _nextToken++;
        _issued.push_back(info->token);
        operation._result = std::move(info);
        // info is null after the move, so the token is read through the operation.
        _records.push_back("request gave token " + std::to_string(operation._result->token));
    });
}

std::shared_ptr<const ReviewOperation> ReviewSdk::Launch(std::shared_ptr<const ReviewInfo> info) {
    const ReviewSdkData& outcomes = Outcomes();
    const int64_t token = info ? info->token : 0;
    // A token is good for one launch: it is spent when the launch starts, whatever comes of it.
    const auto issued = std::find(_issued.begin(), _issued.end(), token);
    // Tokens start at 1, so the 0 used for a null info matches none. After a first request,
    // launching token 1 removes it from _issued; launching it again fails with InvalidToken and
    // records "launch failed 3".
    const bool valid = info && issued != _issued.end();
    if (valid) _issued.erase(issued);
    const ReviewError error =
        valid ? static_cast<ReviewError>(outcomes.launchError) : ReviewError::InvalidToken;
    _records.push_back("launch " + std::to_string(token));
    return Later(outcomes.launchSeconds, [this, error, token](ReviewOperation& operation) {
        operation._error = error;
        if (error == ReviewError::None)
            _records.push_back("launched " + std::to_string(token));
        else
            _records.push_back("launch failed " + std::to_string(static_cast<int32_t>(error)));
    });
}

std::shared_ptr<const ReviewOperation> ReviewSdk::Later(float seconds,
                                                        std::function<void(ReviewOperation&)> complete) {
    auto operation = std::make_shared<ReviewOperation>();
    // The closure shares ownership, so the step can complete even if the caller drops its pointer.
    _deferred.Later(std::max(0.0f, seconds), [operation, complete = std::move(complete)] {
        try {
            complete(*operation);
        } catch (...) {
            LogCurrentException("[sdk] A review step");
            operation->_error = ReviewError::Internal;
        }
        // Set last and also after an exception, so a caller polling IsDone() is not left waiting.
        operation->_done = true;
    });
    return operation;
}

}  // namespace engine::sdk
