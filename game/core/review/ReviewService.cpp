/*
 * Runs the store's review prompt as a routine started by day changes. OnDayChanged filters by day,
 * Show starts ShowRoutine, and that awaits the request and then the launch. The two steps
 * communicate only through _reviewInfo and _complete.
 */
#include "game/core/review/ReviewService.h"

#include "engine/core/Application.h"

namespace game {

ReviewService::ReviewService(std::shared_ptr<CoroutinesService> coroutines,
                             std::shared_ptr<CalendarService> calendar)
    : _coroutines(std::move(coroutines)),
      _calendar(std::move(calendar)),
      _reviewManager(engine::sdk::ReviewSdk::Of(engine::Application::Require()).CreateManager()) {
    _dayChanged = _calendar->OnDayChangedEvent.Connect(this, &ReviewService::OnDayChanged);
}

// The routine reaches this object, so it never outlives it, disposed or not.
ReviewService::~ReviewService() { Dispose(); }

void ReviewService::Dispose() {
    // Disconnects first, so no day change can start a routine after the stop below.
    _dayChanged.Reset();
    _coroutines->StopCoroutine(_routine);
    _routine = {};
}

void ReviewService::OnDayChanged(int32_t day) {
    if (day >= ReviewDay) Show();
}

void ReviewService::Show() {
    // Only a running flow is refused. After a successful launch a routine still starts, but both
    // steps return at their guards.
    if (_routine.IsRunning()) return;
    _routine = _coroutines->StartCoroutine(ShowRoutine());
}

engine::Routine ReviewService::ShowRoutine() {
    co_await RequestReviewFlow();
    // Runs after a failed request too; the missing token makes it return at once.
    co_await LaunchReviewFlow();
}

engine::Routine ReviewService::RequestReviewFlow() {
    if (_reviewInfo || _complete) co_return;
    const std::shared_ptr<const engine::sdk::ReviewOperation> request = _reviewManager->RequestReviewFlow();
    // The reference stays valid across the suspension because request lives in the coroutine
    // frame.
    const auto done = [&request] { return request->IsDone(); };
    co_await engine::WaitUntil(done);
    if (request->GetError() == engine::sdk::ReviewError::None) _reviewInfo = request->GetResult();
}

engine::Routine ReviewService::LaunchReviewFlow() {
    if (!_reviewInfo || _complete) co_return;
    const std::shared_ptr<const engine::sdk::ReviewOperation> launch =
        _reviewManager->LaunchReviewFlow(_reviewInfo);
    const auto done = [&launch] { return launch->IsDone(); };
    co_await engine::WaitUntil(done);
    // Dropped before the error is looked at, so the token is used for one launch whatever its
    // outcome.
    _reviewInfo.reset();
    if (launch->GetError() == engine::sdk::ReviewError::None) _complete = true;
}

}  // namespace game
