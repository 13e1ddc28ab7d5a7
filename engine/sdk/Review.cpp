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

ReviewSdk::ReviewSdk(Application& app) : _app(app) {
    std::weak_ptr<bool> alive = _alive;
    app.AddPhaseHook(FramePhase::Update, [this, alive] {
        if (!alive.expired()) Advance();
    });
}

ReviewSdk::~ReviewSdk() = default;

ReviewSdk& ReviewSdk::Of(Application& app) { return app.Module<ReviewSdk>(); }

const ReviewSdkData& ReviewSdk::Outcomes() {
    if (!_outcomes) {
        auto& assets = _app.Module<AssetDatabase>();
        try {
            if (assets.Exists(OutcomesAddress))
                _outcomes = assets.LoadDataAsset<ReviewSdkData>(OutcomesAddress);
        } catch (...) {
            LogCurrentException("[sdk] Loading the review outcomes");
        }
        if (!_outcomes) _outcomes = std::make_shared<ReviewSdkData>();
    }
    return *_outcomes;
}

void ReviewSdk::SetOutcomes(std::shared_ptr<ReviewSdkData> outcomes) { _outcomes = std::move(outcomes); }

std::shared_ptr<const ReviewOperation> ReviewSdk::Request() {
    const ReviewSdkData& outcomes = Outcomes();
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
        _records.push_back("request gave token " + std::to_string(operation._result->token));
    });
}

std::shared_ptr<const ReviewOperation> ReviewSdk::Launch(std::shared_ptr<const ReviewInfo> info) {
    const ReviewSdkData& outcomes = Outcomes();
    const int64_t token = info ? info->token : 0;
    // A token is good for one launch: it is spent when the launch starts, whatever comes of it.
    const auto issued = std::find(_issued.begin(), _issued.end(), token);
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
    const Clock& clock = _app.GetClock();
    _pending.push_back({clock.realtimeSinceStartup + std::max(0.0f, seconds), clock.frameCount + 1, operation,
                        std::move(complete)});
    return operation;
}

void ReviewSdk::Advance() {
    if (_pending.empty()) return;
    const double now = _app.GetClock().realtimeSinceStartup;
    const int64_t frame = _app.GetClock().frameCount;
    std::vector<Pending> due;
    for (size_t i = 0; i < _pending.size();) {
        if (_pending[i].due <= now && _pending[i].frame <= frame) {
            due.push_back(std::move(_pending[i]));
            _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (auto& p : due) {
        try {
            p.complete(*p.operation);
        } catch (...) {
            LogCurrentException("[sdk] A review step");
            p.operation->_error = ReviewError::Internal;
        }
        p.operation->_done = true;
    }
}

}  // namespace engine::sdk
