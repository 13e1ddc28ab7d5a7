/*
 * Obtains relay allocations for a host or a joining client and reports each outcome first as an
 * event, then through the caller's callback. Creating takes two chained requests, the allocation
 * and then its join code, while joining takes one. Results are stored before the completion events
 * are raised, because the network service reads them from inside its handlers.
 */
#include "game/online/services/AllocationService.h"

namespace game {

using engine::online::Allocation;
using engine::online::JoinAllocation;
using engine::online::Task;

AllocationService::AllocationService(std::shared_ptr<engine::online::IRelayService> relay)
    : _relay(std::move(relay)) {}

void AllocationService::Create(int32_t connections, OnServiceResult<std::string> onComplete,
                               OnServiceFailed onFailed) {
    CreateAllocationAsync(connections, std::move(onComplete), std::move(onFailed));
}

// Shared by both steps of creation. The exception is stored first, so listeners can already find
// it on the service, and the event and the callback receive the same text.
void AllocationService::CreationFailed(std::exception_ptr error, const OnServiceFailed& onFailed) {
    _exception = std::move(error);
    const std::string message = MessageOf(_exception);
    OnCreationFailedEvent.Raise(message);
    if (onFailed) onFailed(message);
}

void AllocationService::CreateAllocationAsync(int32_t connections, OnServiceResult<std::string> onComplete,
                                              OnServiceFailed onFailed) {
    // Clears the error of an earlier attempt, so that a stored exception belongs to the latest
    // request.
    _exception = nullptr;
    Task<Allocation> request;
    // This catches a relay call that throws before returning a task, in which case onFailed runs
    // before Create returns. A failure of the request itself surfaces later, at task.Get().
    try {
        request = _relay->CreateAllocationAsync(connections);
    } catch (...) {
        CreationFailed(std::current_exception(), onFailed);
        return;
    }
    // A pending request does not keep the service alive; if the service is gone when the answer
    // comes, neither callback runs.
    std::weak_ptr<AllocationService> weak = weak_from_this();
    // The lambda is mutable because it moves both callbacks out of its captures into the second
    // step.
    request.Then([weak, onComplete = std::move(onComplete),
                  onFailed = std::move(onFailed)](const auto& task) mutable {
        const auto self = weak.lock();
        if (!self) return;
        try {
            self->_allocation = task.Get();
        } catch (...) {
            self->CreationFailed(std::current_exception(), onFailed);
            return;
        }
        self->RequestJoinCode(self->_allocation->allocationId, std::move(onComplete), std::move(onFailed));
    });
}

void AllocationService::RequestJoinCode(const std::string& allocationId,
                                        OnServiceResult<std::string> onComplete, OnServiceFailed onFailed) {
    Task<std::string> request;
    try {
        request = _relay->GetJoinCodeAsync(allocationId);
    } catch (...) {
        CreationFailed(std::current_exception(), onFailed);
        return;
    }
    std::weak_ptr<AllocationService> weak = weak_from_this();
    request.Then(
        [weak, onComplete = std::move(onComplete), onFailed = std::move(onFailed)](const auto& task) {
            const auto self = weak.lock();
            if (!self) return;
            std::string joinCode;
            try {
                joinCode = task.Get();
            } catch (...) {
                // The allocation made in the first step stays stored.
                self->CreationFailed(std::current_exception(), onFailed);
                return;
            }
            // Stored before the event, so listeners see the new code on the service too.
            self->_joinCode = joinCode;
            // The network service starts the host from this event, before the caller hears of it.
            self->OnCreationCompleteEvent.Raise(joinCode);
            if (onComplete) onComplete(joinCode);
        });
}

void AllocationService::Join(const std::string& joinCode, OnServiceResult<std::string> onComplete,
                             OnServiceFailed onFailed) {
    // The code is kept even if the join then fails.
    _joinCode = joinCode;
    JoinAllocationAsync(joinCode, std::move(onComplete), std::move(onFailed));
}

void AllocationService::JoinAllocationAsync(const std::string& joinCode,
                                            OnServiceResult<std::string> onComplete,
                                            OnServiceFailed onFailed) {
    _exception = nullptr;
    // Holds a bare this, so the continuation below may call it only after locking the service.
    auto fail = [this](std::exception_ptr error, const OnServiceFailed& failed) {
        _exception = std::move(error);
        const std::string message = MessageOf(_exception);
        OnJoinFailedEvent.Raise(message);
        if (failed) failed(message);
    };
    Task<JoinAllocation> request;
    try {
        request = _relay->JoinAllocationAsync(joinCode);
    } catch (...) {
        fail(std::current_exception(), onFailed);
        return;
    }
    std::weak_ptr<AllocationService> weak = weak_from_this();
    request.Then([weak, joinCode, fail, onComplete = std::move(onComplete),
                  onFailed = std::move(onFailed)](const auto& task) {
        const auto self = weak.lock();
        if (!self) return;
        try {
            // Must be stored before OnJoinCompleteEvent, since the network service reads it there
            // to set the relay data and start the client.
            self->_joinAllocation = task.Get();
        } catch (...) {
            // `fail` captured `this`, alive as `self`.
            fail(std::current_exception(), onFailed);
            return;
        }
        self->OnJoinCompleteEvent.Raise(joinCode);
        // Runs after the event's listeners, so the client start has already been requested when
        // the caller hears of success.
        if (onComplete) onComplete(joinCode);
    });
}

}  // namespace game
