/*
 * The load handle, the scene instance and the activation share one SceneLoadOperation, and its
 * phase decides what each of them answers. A successful load yields a SceneInstance, whose
 * ActivateAsync moves the phase from Loaded to Activating and queues the operation. Nothing here
 * advances the steps; the progress methods only read them.
 */
#include "engine/assets/SceneLoading.h"

#include <algorithm>

#include "engine/assets/SceneLoadOperation.h"
#include "engine/core/Exceptions.h"

namespace engine {

using Phase = assets::SceneLoadOperation::Phase;

namespace assets {

// The queue is held weakly, so this does nothing once it is gone. The search keeps an operation
// from being listed, and so advanced, twice.
void SceneLoadOperation::Enqueue(const std::shared_ptr<SceneLoadOperation>& self) {
    if (auto q = queue.lock())
        if (std::find(q->active.begin(), q->active.end(), self) == q->active.end()) q->active.push_back(self);
}

// The erased entry may be one of the last owners of this operation, so the caller must hold its
// own pointer during the call, as Release does.
void SceneLoadOperation::Dequeue() {
    if (auto q = queue.lock())
        q->active.erase(std::remove_if(q->active.begin(), q->active.end(),
                                       [this](const auto& op) { return op.get() == this; }),
                        q->active.end());
}

}  // namespace assets

bool AsyncOperation::IsDone() const { return _op && _op->phase == Phase::Activated; }

float AsyncOperation::Progress() const {
    if (!_op) return 0.0f;
    if (_op->phase == Phase::Activated) return 1.0f;
    if (_op->phase != Phase::Activating) return 0.0f;
    // Step 1 of 4 gives 0.25. The frame count must be at least 1, since 0 / 0 would give NaN.
    return static_cast<float>(_op->activationStep) / static_cast<float>(_op->activationFrames);
}

AsyncOperation SceneInstance::ActivateAsync() const {
    if (!_op || _op->phase == Phase::Released)
        throw InvalidOperationException("Cannot activate a scene whose load was released");
    switch (_op->phase) {
        case Phase::Loaded:
            _op->phase = Phase::Activating;
            _op->activationStep = 0;
            _op->Enqueue(_op);
            break;
        // A repeated call leaves the step counter alone and returns another handle to the same
        // activation.
        case Phase::Activating:
        case Phase::Activated:
            break;
        // Loading and Failed end up here; Released has already thrown above.
        default:
            throw InvalidOperationException("Cannot activate scene '" + _op->address +
                                            "': it has not loaded");
    }
    return AsyncOperation(_op);
}

Scene* SceneInstance::GetScene() const {
    return _op && _op->phase == Phase::Activated ? _op->scene : nullptr;
}

bool SceneLoadHandle::IsValid() const { return _op && _op->phase != Phase::Released; }

bool SceneLoadHandle::IsDone() const { return IsValid() && _op->phase != Phase::Loading; }

float SceneLoadHandle::PercentComplete() const {
    if (!IsValid()) return 0.0f;
    // A failed load also counts as complete, so only Status tells success from failure.
    if (_op->phase != Phase::Loading) return 1.0f;
    return static_cast<float>(_op->loadStep) / static_cast<float>(_op->loadFrames);
}

AsyncOperationStatus SceneLoadHandle::Status() const {
    return IsValid() ? _op->status : AsyncOperationStatus::None;
}

std::string SceneLoadHandle::Error() const { return IsValid() ? _op->error : std::string(); }

SceneInstance SceneLoadHandle::Result() const {
    if (!IsValid() || _op->status != AsyncOperationStatus::Succeeded) return SceneInstance();
    return SceneInstance(_op);
}

const std::string& SceneLoadHandle::GetAddress() const {
    // The static string gives an empty handle something lasting to return by reference.
    static const std::string none;
    return _op ? _op->address : none;
}

void SceneLoadHandle::Release() {
    if (!_op) return;
    // The phase is shared, so setting it invalidates the other copies too, while resetting _op
    // empties only this one. The operation's scene pointer is left as it is.
    if (_op->phase != Phase::Released) {
        _op->Dequeue();
        _op->phase = Phase::Released;
        _op->parsed.reset();
    }
    _op.reset();
}

}  // namespace engine
