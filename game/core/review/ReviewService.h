#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/routines/Routine.h"
#include "engine/sdk/Review.h"
#include "game/core/review/CalendarService.h"
#include "game/core/services/CoroutinesService.h"

namespace game {

// Asks the store for its review prompt when a new mission day from the second on begins (the
// crew met a quota): a review token is requested, then the prompt launched with it. After one
// successful launch the service asks no more; a failed request is retried at the next new day,
// and a failed launch spends its token, so the next new day requests another.
//
// One flow at a time: while a request or launch is in flight a new day starts nothing. The flow
// runs on the shared routine service and is stopped when the service is disposed.
class ReviewService : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<CoroutinesService, CalendarService>;

    static constexpr int32_t ReviewDay = 2;

    ReviewService(std::shared_ptr<CoroutinesService> coroutines, std::shared_ptr<CalendarService> calendar);
    ~ReviewService() override;
    ReviewService(const ReviewService&) = delete;
    ReviewService& operator=(const ReviewService&) = delete;

    void Dispose() override;

    void OnDayChanged(int32_t day);
    void Show();

    bool IsComplete() const { return _complete; }

private:
    engine::Routine ShowRoutine();
    engine::Routine RequestReviewFlow();
    engine::Routine LaunchReviewFlow();

    std::shared_ptr<CoroutinesService> _coroutines;
    std::shared_ptr<CalendarService> _calendar;
    std::unique_ptr<engine::sdk::ReviewManager> _reviewManager;
    std::shared_ptr<const engine::sdk::ReviewInfo> _reviewInfo;
    bool _complete = false;
    engine::Subscription _dayChanged;
    engine::RoutineHandle _routine;
};

}  // namespace game
