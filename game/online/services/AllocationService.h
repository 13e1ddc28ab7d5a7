#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "engine/online/IServices.h"
#include "game/online/services/ServiceCallbacks.h"

namespace game {

// The relay for the crew: a host creates an allocation for its clients and gets its join code; a
// client joins the allocation behind a code. Keeps the last of each, so that the network service
// can hand the transport the relay data as soon as one is ready.
class AllocationService : public std::enable_shared_from_this<AllocationService> {
public:
    using Inject = engine::di::Inject<engine::online::IRelayService>;

    explicit AllocationService(std::shared_ptr<engine::online::IRelayService> relay);

    engine::Event<const std::string&> OnCreationCompleteEvent;
    engine::Event<const std::string&> OnCreationFailedEvent;
    engine::Event<const std::string&> OnJoinCompleteEvent;
    engine::Event<const std::string&> OnJoinFailedEvent;

    void Create(int32_t connections, OnServiceResult<std::string> onComplete, OnServiceFailed onFailed);
    // An allocation for `connections` clients (the host not counted), then its join code.
    void CreateAllocationAsync(int32_t connections, OnServiceResult<std::string> onComplete,
                               OnServiceFailed onFailed);
    void Join(const std::string& joinCode, OnServiceResult<std::string> onComplete, OnServiceFailed onFailed);
    void JoinAllocationAsync(const std::string& joinCode, OnServiceResult<std::string> onComplete,
                             OnServiceFailed onFailed);

    const std::optional<engine::online::Allocation>& GetAllocation() const { return _allocation; }
    const std::optional<engine::online::JoinAllocation>& GetJoinAllocation() const { return _joinAllocation; }
    const std::string& GetJoinCode() const { return _joinCode; }
    bool HasException() const { return _exception != nullptr; }
    std::exception_ptr GetLastException() const { return _exception; }

private:
    void RequestJoinCode(const std::string& allocationId, OnServiceResult<std::string> onComplete,
                         OnServiceFailed onFailed);
    void CreationFailed(std::exception_ptr error, const OnServiceFailed& onFailed);

    std::shared_ptr<engine::online::IRelayService> _relay;
    std::exception_ptr _exception;
    std::optional<engine::online::Allocation> _allocation;
    std::optional<engine::online::JoinAllocation> _joinAllocation;
    std::string _joinCode;
};

}  // namespace game
