#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/di/Lifetime.h"
#include "engine/online/IServices.h"
#include "game/online/services/RoomPlayer.h"
#include "game/online/services/ServiceCallbacks.h"

namespace game {

// The crew's private lobby: the host creates it, the others join by its code; the host writes
// the relay join code into its data and the others see it when they poll.
//
// The stored lobby is read on the main thread while a poll may replace it on a worker, so it is
// an immutable record behind one guarded pointer: readers take a snapshot, and every replacement
// is a compare-and-swap against the record its request started from (or an older version of the
// same lobby, by the server's version number). A poll that started before the main thread stored
// a newer lobby (a data update, a new create or join) therefore drops its older read instead of
// overwriting the newer one.
class RoomService : public std::enable_shared_from_this<RoomService> {
public:
    using Inject = engine::di::Inject<engine::online::ILobbyService>;
    using LobbyPtr = std::shared_ptr<const engine::online::Lobby>;

    static constexpr const char* KeyAllocationCode = "code";

    explicit RoomService(std::shared_ptr<engine::online::ILobbyService> lobbies);

    void CreateRoom(std::shared_ptr<RoomPlayer> player, const std::string& roomName, int32_t maxPlayers,
                    OnServiceResult<std::string> onComplete, OnServiceFailed onFailed);
    void CreateRoomAsync(std::shared_ptr<RoomPlayer> player, const std::string& roomName, int32_t maxPlayers,
                         OnServiceResult<std::string> onComplete, OnServiceFailed onFailed);
    void JoinRoom(std::shared_ptr<RoomPlayer> player, const std::string& joinCode,
                  OnServiceResult<std::string> onComplete, OnServiceFailed onFailed);
    void JoinRoomAsync(std::shared_ptr<RoomPlayer> player, const std::string& joinCode,
                       OnServiceResult<std::string> onComplete, OnServiceFailed onFailed);

    // These complete normally whatever happens (a failure is logged); they complete at once when
    // there is nothing to do. The task's continuation of PollRoom runs on the worker.
    engine::online::Task<void> SetAllocationCode(const std::string& code);
    engine::online::Task<void> PollRoom();
    engine::online::Task<void> RemoveRoom();
    engine::online::Task<void> LeaveRoom();

    // A snapshot of the stored lobby, or null; safe on any thread.
    LobbyPtr GetRoom() const;
    std::shared_ptr<RoomPlayer> GetRoomPlayer() const { return _roomPlayer; }

private:
    void Enter(bool create, std::shared_ptr<RoomPlayer> player, const std::string& roomNameOrCode,
               int32_t maxPlayers, OnServiceResult<std::string> onComplete, OnServiceFailed onFailed);
    engine::online::Task<void> Done() const;
    bool StoreIfNewer(const LobbyPtr& started, LobbyPtr next);
    void Store(LobbyPtr lobby);
    // Clears the stored lobby only if it is still `started`.
    void ClearIf(const LobbyPtr& started);
    // Logs on the main thread: the worker's continuation must not write to the application's log
    // while the main thread steps it.
    void LogError(const std::shared_ptr<engine::online::TaskScheduler>& scheduler, std::string message) const;

    std::shared_ptr<engine::online::ILobbyService> _lobbies;
    std::shared_ptr<engine::online::TaskScheduler> _scheduler;
    std::shared_ptr<RoomPlayer> _roomPlayer;
    std::optional<engine::online::LobbyPlayer> _player;
    // The swap is guarded by a lock held only for a pointer copy (the standard library's atomic
    // shared pointer is not understood by ThreadSanitizer).
    mutable std::mutex _roomMutex;
    LobbyPtr _room;
};

}  // namespace game
