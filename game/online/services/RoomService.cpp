/*
 * Creates, joins, updates, polls, deletes and leaves a lobby through the lobby interface, keeping
 * the last record received in _room. Enter stores a record unconditionally, while updates and
 * polls remember the record they started from and go through StoreIfNewer, so a late answer can't
 * undo a newer one. Create and join report through callbacks; the other requests return tasks and
 * log their failures. Update, delete and leave finish on the service's scheduler, but a poll's
 * continuation runs on a worker, which is why _room is locked and the poll's errors are posted.
 */
#include "game/online/services/RoomService.h"

#include "engine/core/Log.h"

namespace game {

using engine::online::Lobby;
using engine::online::Task;

RoomService::RoomService(std::shared_ptr<engine::online::ILobbyService> lobbies)
    : _lobbies(std::move(lobbies)),
      _scheduler(engine::online::TaskScheduler::For(engine::Application::Require())) {}

// An already completed task, so a caller can chain on the result the same way whether or not a
// request was sent.
Task<void> RoomService::Done() const { return Task<void>::FromResult(_scheduler); }

void RoomService::LogError(const std::shared_ptr<engine::online::TaskScheduler>& scheduler,
                           std::string message) const {
    // Prefers the scheduler of the task that failed and falls back to the service's own when that
    // task has none.
    auto* target = scheduler ? scheduler.get() : _scheduler.get();
    target->Post([message = std::move(message)] { engine::Log::Error(message); });
}

void RoomService::CreateRoom(std::shared_ptr<RoomPlayer> player, const std::string& roomName,
                             int32_t maxPlayers, OnServiceResult<std::string> onComplete,
                             OnServiceFailed onFailed) {
    CreateRoomAsync(std::move(player), roomName, maxPlayers, std::move(onComplete), std::move(onFailed));
}

void RoomService::CreateRoomAsync(std::shared_ptr<RoomPlayer> player, const std::string& roomName,
                                  int32_t maxPlayers, OnServiceResult<std::string> onComplete,
                                  OnServiceFailed onFailed) {
    Enter(true, std::move(player), roomName, maxPlayers, std::move(onComplete), std::move(onFailed));
}

void RoomService::JoinRoom(std::shared_ptr<RoomPlayer> player, const std::string& joinCode,
                           OnServiceResult<std::string> onComplete, OnServiceFailed onFailed) {
    JoinRoomAsync(std::move(player), joinCode, std::move(onComplete), std::move(onFailed));
}

void RoomService::JoinRoomAsync(std::shared_ptr<RoomPlayer> player, const std::string& joinCode,
                                OnServiceResult<std::string> onComplete, OnServiceFailed onFailed) {
    Enter(false, std::move(player), joinCode, 0, std::move(onComplete), std::move(onFailed));
}

// Shared path of create and join. The player is recorded before the request is sent and stays
// recorded if it fails; maxPlayers matters only when creating.
void RoomService::Enter(bool create, std::shared_ptr<RoomPlayer> player, const std::string& roomNameOrCode,
                        int32_t maxPlayers, OnServiceResult<std::string> onComplete,
                        OnServiceFailed onFailed) {
    _roomPlayer = std::move(player);
    // Copies the id and name as they are now, so SetId must have been called on the player before
    // this point; a later change does not reach the lobby record. A null player gives a default
    // record.
    _player = _roomPlayer ? _roomPlayer->CreatePlayer() : engine::online::LobbyPlayer{};
    Task<Lobby> request;
    try {
        if (create) {
            engine::online::CreateLobbyOptions options;
            // The code handed to onComplete below is how the others get in, through
            // JoinLobbyByCodeAsync.
            options.isPrivate = true;
            options.player = *_player;
            request = _lobbies->CreateLobbyAsync(roomNameOrCode, maxPlayers, options);
        } else {
            request = _lobbies->JoinLobbyByCodeAsync(roomNameOrCode,
                                                     engine::online::JoinLobbyByCodeOptions{*_player});
        }
    } catch (...) {
        if (onFailed) onFailed(MessageOf(std::current_exception()));
        return;
    }
    // The pending request does not keep the service alive; if it is gone by the time the answer
    // comes, neither callback runs. This relies on the service being owned by a shared_ptr.
    std::weak_ptr<RoomService> weak = weak_from_this();
    request.Then([weak, create, code = roomNameOrCode, onComplete = std::move(onComplete),
                  onFailed = std::move(onFailed)](const Task<Lobby>& task) {
        const auto self = weak.lock();
        if (!self) return;
        LobbyPtr lobby;
        try {
            lobby = std::make_shared<const Lobby>(task.Get());
        } catch (...) {
            if (onFailed) onFailed(MessageOf(std::current_exception()));
            return;
        }
        // Stored before the callback, so that onComplete can already read the new lobby through
        // GetRoom.
        self->Store(lobby);
        // A creator learns the code the server assigned; a joiner gets back the code it passed in.
        if (onComplete) onComplete(create ? lobby->lobbyCode : code);
    });
}

RoomService::LobbyPtr RoomService::GetRoom() const {
    // The lock covers only the pointer copy. The caller's snapshot stays valid after a
    // replacement, because it shares ownership of the old record.
    std::lock_guard lock(_roomMutex);
    return _room;
}

void RoomService::Store(LobbyPtr lobby) {
    std::lock_guard lock(_roomMutex);
    _room = std::move(lobby);
}

void RoomService::ClearIf(const LobbyPtr& started) {
    std::lock_guard lock(_roomMutex);
    // Compares pointers, not contents: if another record of the same lobby has been stored since
    // the request began, that one is kept.
    if (_room == started) _room = nullptr;
}

// Example: a poll starts from version 4 and an update then stores version 5. If the poll returns
// version 4, the stored pointer is no longer `started` and 5 <= 4 is false, so the read is
// dropped; if it returns version 6, it is stored. A lobby with another id, or a pointer cleared
// meanwhile, is also left alone.
bool RoomService::StoreIfNewer(const LobbyPtr& started, LobbyPtr next) {
    std::lock_guard lock(_roomMutex);
    // Replaces the record the request started from, or an older read of the same lobby (a poll
    // that finished while the update ran); anything else is newer and stays.
    const bool older =
        _room == started || (_room && _room->id == next->id && _room->version <= next->version);
    if (older) _room = std::move(next);
    return older;
}

Task<void> RoomService::SetAllocationCode(const std::string& code) {
    // Kept for the whole request, both for its id and as the record StoreIfNewer compares against.
    const LobbyPtr started = GetRoom();
    if (!started) return Done();
    engine::online::UpdateLobbyOptions options;
    options.data[KeyAllocationCode] = engine::online::DataObject{engine::online::Visibility::Member, code};
    Task<Lobby> request;
    try {
        request = _lobbies->UpdateLobbyAsync(started->id, options);
    } catch (...) {
        engine::Log::Error("[Room Service] Can't set allocation code: " +
                           MessageOf(std::current_exception()));
        return Done();
    }
    std::weak_ptr<RoomService> weak = weak_from_this();
    // Stored on the main thread: the caller awaits this task there and reads the lobby next.
    engine::online::TaskCompletionSource<void> done(_scheduler);
    request.Then([weak, started, done](const Task<Lobby>& task) {
        if (const auto self = weak.lock()) {
            try {
                self->StoreIfNewer(started, std::make_shared<const Lobby>(task.Get()));
            } catch (...) {
                engine::Log::Error("[Room Service] Can't set allocation code: " +
                                   MessageOf(std::current_exception()));
            }
        }
        // Outside the check on the service, so the waiting caller is released even when the
        // service is gone or the update failed.
        done.SetResult();
    });
    return done.GetTask();
}

Task<void> RoomService::PollRoom() {
    const LobbyPtr started = GetRoom();
    if (!started) return Done();
    Task<Lobby> request;
    try {
        request = _lobbies->GetLobbyAsync(started->id);
    } catch (...) {
        // A request that fails to start counts as a failed poll too, so the lobby is dropped here
        // just as in the continuation.
        ClearIf(started);
        engine::Log::Error("[Room Service] Ping room throws exception: " +
                           MessageOf(std::current_exception()));
        return Done();
    }
    std::weak_ptr<RoomService> weak = weak_from_this();
    // Runs on the worker that completes the request.
    return request.ContinueWith([weak, started](const Task<Lobby>& task) {
        const auto self = weak.lock();
        if (!self) return;
        try {
            self->StoreIfNewer(started, std::make_shared<const Lobby>(task.Get()));
        } catch (...) {
            // One failed poll, whatever its cause, leaves no lobby (unless a newer one was stored).
            self->ClearIf(started);
            self->LogError(task.Scheduler(), "[Room Service] Ping room throws exception: " +
                                                 MessageOf(std::current_exception()));
        }
    });
}

// Does not touch the stored lobby: GetRoom still returns it after a successful delete, until a
// failed poll clears it or a new create or join replaces it.
Task<void> RoomService::RemoveRoom() {
    const LobbyPtr room = GetRoom();
    if (!room) return Done();
    Task<void> request;
    try {
        request = _lobbies->DeleteLobbyAsync(room->id);
    } catch (...) {
        engine::Log::Error("[RoomService] Can't delete room: " + MessageOf(std::current_exception()));
        return Done();
    }
    // A separate completion source stands between the request and the caller, so a failed delete
    // is logged and the caller's task still completes normally.
    engine::online::TaskCompletionSource<void> done(_scheduler);
    request.Then([done](const Task<void>& task) {
        try {
            task.Get();
        } catch (...) {
            engine::Log::Error("[RoomService] Can't delete room: " + MessageOf(std::current_exception()));
        }
        done.SetResult();
    });
    return done.GetTask();
}

Task<void> RoomService::LeaveRoom() {
    const LobbyPtr room = GetRoom();
    // _player is empty until the first create or join, and without its id there is nobody to
    // remove.
    if (!room || !_player) return Done();
    const std::string playerId = _player->id;
    const std::string lobbyId = room->id;
    // Holds its own copies of both ids, so a failure reported later names the player and lobby of
    // this request even if Enter has replaced them meanwhile.
    auto describe = [playerId, lobbyId](const std::exception_ptr& error) {
        return "[RoomService] Can't leave room: " + MessageOf(error) + " (pId: " + playerId +
               ", rId: " + lobbyId + ")";
    };
    Task<void> request;
    try {
        request = _lobbies->RemovePlayerAsync(lobbyId, playerId);
    } catch (...) {
        engine::Log::Error(describe(std::current_exception()));
        return Done();
    }
    engine::online::TaskCompletionSource<void> done(_scheduler);
    request.Then([done, describe](const Task<void>& task) {
        try {
            task.Get();
        } catch (...) {
            engine::Log::Error(describe(std::current_exception()));
        }
        done.SetResult();
    });
    return done.GetTask();
}

}  // namespace game
