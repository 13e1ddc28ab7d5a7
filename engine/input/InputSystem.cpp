/*
 * Applies queued device changes to the devices' state once per frame, evaluates the enabled
 * actions after each change, and carries touches on to the UI. An update first lets subscribers
 * feed the devices, then ages the touches and clears the keyboards' per-frame edges, and only then
 * reads the queue in order. Actions read controls back from that device state, where the most
 * actuated device of the path's kind wins. Maps keyed by touch id link a touch's beginning to its
 * later moves and its lift. Handlers run in the middle of all this and may queue changes or add
 * and drop assets, so the loops work by index and on copies.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/OnScreenControls.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine::input {

namespace {

// More device changes than this in one frame wait for the next one, so that a handler that
// keeps feeding a device cannot stall the frame.
constexpr size_t kMaxEventsPerFrame = 65536;

// Ended and canceled touches stay in the records until the next frame starts, but they count as up
// everywhere this is asked.
bool InProgress(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

// Lifted records are skipped because one id can appear twice: a finger that lifts and lands again
// within a frame leaves an ended record beside a new one. The pointer is into a vector, so it must
// not be kept across anything that adds or removes records.
detail::TouchRecord* FindDown(detail::TouchRecords& records, int32_t touchId) {
    for (auto& record : records.records)
        if (record.touchId == touchId && InProgress(record.phase)) return &record;
    return nullptr;
}

// The UI a touch reaches runs game code (a button's listeners); what it throws is logged and
// the input read goes on.
template <class F>
void ReachUi(F&& reach) {
    try {
        reach();
    } catch (...) {
        LogCurrentException("[input] A touch's UI handling");
    }
}

}  // namespace

InputSystem::InputSystem(Application& app) : _app(app) {
    // The casts in this constructor hold because AddDevice returns the very object it was given.
    _keyboard = &static_cast<Keyboard&>(AddDevice(std::make_unique<Keyboard>(*this, "Keyboard", 1, false)));
    _gamepad = &static_cast<Gamepad&>(AddDevice(std::make_unique<Gamepad>(*this, "Gamepad", 2, false)));
    _touchscreen =
        &static_cast<Touchscreen&>(AddDevice(std::make_unique<Touchscreen>(*this, "Touchscreen", 3)));
    // The scene module first: the UI the touches reach lives in its scenes.
    app.Module<SceneManager>();
    app.AddPhaseHook(FramePhase::Input, [this] { Update(); });
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Of(Application& app) { return app.Module<InputSystem>(); }

InputSystem& InputSystem::Current() { return Of(Application::Require()); }

// The reference is taken before the pointer is moved away, and it stays valid as both vectors grow
// because the device itself lives on the heap. List order is the order of adding, which also
// settles ties in Read.
InputDevice& InputSystem::AddDevice(std::unique_ptr<InputDevice> device) {
    InputDevice& added = *device;
    _deviceList.push_back(&added);
    _devices.push_back(std::move(device));
    return added;
}

InputDevice& InputSystem::GetOnScreenDevice(DeviceKind kind) {
    InputDevice** slot = kind == DeviceKind::Keyboard  ? &_onScreenKeyboard
                         : kind == DeviceKind::Gamepad ? &_onScreenGamepad
                                                       : nullptr;
    if (!slot)
        throw ArgumentException(std::string("On-screen controls drive a keyboard or a gamepad, not a ") +
                                LayoutName(kind));
    if (!*slot) {
        // A new device changes what existing bindings reach, so listeners are told before and
        // after it joins the list. Later calls find the slot filled and raise nothing.
        NotifyBoundControls(InputActionChange::BoundControlsAboutToChange);
        // Ids carry on from the three devices made in the constructor: the first on-screen device
        // gets 4 and the second 5, whichever kind is asked for first.
        const auto id = static_cast<int32_t>(_devices.size() + 1);
        if (kind == DeviceKind::Keyboard)
            *slot = &AddDevice(std::make_unique<Keyboard>(*this, "OnScreenKeyboard", id, true));
        else
            *slot = &AddDevice(std::make_unique<Gamepad>(*this, "OnScreenGamepad", id, true));
        NotifyBoundControls(InputActionChange::BoundControlsChanged);
    }
    return **slot;
}

// With tracking off callers get a shared empty list, while the real one is still refreshed
// underneath. Turning tracking on therefore shows the touches already in progress.
const std::vector<Touch>& InputSystem::GetActiveTouches() const {
    static const std::vector<Touch> none;
    return _touchTracking ? _activeTouches : none;
}

// Entries name their record by serial, not by address, since records move within their vector as
// it grows and is trimmed.
void InputSystem::RefreshActiveTouches() {
    const auto& records = _touchscreen->_records;
    _activeTouches.clear();
    for (const auto& record : records->records) _activeTouches.emplace_back(records, record.serial);
}

int64_t InputSystem::GetFrame() const { return _app.GetClock().frameCount; }

double InputSystem::GetTime() const { return _app.GetClock().realtimeSinceStartup; }

void InputSystem::AddAsset(const std::shared_ptr<InputActionAsset>& asset) { _assets.push_back(asset); }

void InputSystem::RemoveAsset(const InputActionAsset& asset) {
    // Only emptied here: an update may be walking the list; Update compacts it.
    for (auto& weak : _assets)
        if (auto live = weak.lock(); live.get() == &asset) weak.reset();
}

// The strong pointers returned keep every listed asset alive while the caller walks them, even if
// a handler drops it meanwhile.
std::vector<std::shared_ptr<InputActionAsset>> InputSystem::GetAssets() const {
    std::vector<std::shared_ptr<InputActionAsset>> assets;
    for (const auto& weak : _assets)
        if (auto live = weak.lock(); live && !live->IsDestroyed()) assets.push_back(std::move(live));
    return assets;
}

void InputSystem::NotifyBoundControls(InputActionChange change) {
    for (const auto& asset : GetAssets())
        for (InputActionMap* map : asset->GetActionMaps()) OnActionChange.Raise(change, nullptr, map);
}

void InputSystem::Update() {
    // Entries emptied by RemoveAsset count as expired too. Compacting is done here, before this
    // update starts walking the list by index.
    std::erase_if(_assets, [](const std::weak_ptr<InputActionAsset>& weak) { return weak.expired(); });
    try {
        OnBeforeUpdate.Raise();
    } catch (...) {
        LogCurrentException("[input] A handler before the input read");
    }
    // Last frame's touch phases and key edges must be cleared before the queue is read, or they
    // would wipe out what this frame's changes set.
    BeginTouchFrame();
    for (InputDevice* device : _deviceList)
        if (device->GetKind() == DeviceKind::Keyboard) {
            auto* keyboard = static_cast<Keyboard*>(device);
            // Only the edges are reset; the down bits carry over, so a held key stays held.
            keyboard->_pressedThisFrame.reset();
            keyboard->_releasedThisFrame.reset();
        }
    // A vector read from the front, emptied (keeping its storage) once read: handlers may queue
    // more while it is read, and the steady frame allocates nothing.
    size_t read = 0;
    while (read < _queue.size() && read < kMaxEventsPerFrame) {
        // Copied, not referenced: a handler that queues another change can make the vector
        // reallocate.
        const DeviceEvent event = _queue[read++];
        Apply(event);
        // Evaluating after each change, not once at the end, lets actions see a key go down and up
        // again within a single frame.
        EvaluateActions();
    }
    // Only what was read is erased, so changes over the limit keep their order. With 70000 queued,
    // 65536 are applied now and 4464 stay at the front for the next frame.
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(read));
    // Holds that have lasted long enough, and actions enabled since the last read that check
    // their controls' initial state.
    EvaluateActions();
}

void InputSystem::EvaluateActions() {
    // By index: a handler may add assets (the list grows) or drop them (entries go empty).
    for (size_t i = 0; i < _assets.size(); ++i) {
        // The strong pointer keeps the asset alive through its own handlers, even if one of them
        // releases the last other reference.
        const std::shared_ptr<InputActionAsset> asset = _assets[i].lock();
        if (!asset || asset->IsDestroyed()) continue;
        for (InputAction* action : asset->GetActions())
            if (action->IsEnabled()) action->Evaluate(*this);
    }
}

void InputSystem::Apply(const DeviceEvent& event) {
    switch (event.kind) {
        case DeviceEvent::Kind::Key: {
            auto* keyboard = static_cast<Keyboard*>(event.device);
            // An edge is recorded only when the state really changes, so a second press of a held
            // key adds none. Down and up in one frame set both edges and leave the key up.
            if (keyboard->_down.test(event.control) != event.down)
                (event.down ? keyboard->_pressedThisFrame : keyboard->_releasedThisFrame).set(event.control);
            keyboard->_down.set(event.control, event.down);
            break;
        }
        case DeviceEvent::Kind::Stick:
            static_cast<Gamepad*>(event.device)->_sticks[event.control] = event.value;
            break;
        default:
            ApplyTouch(event);
            break;
    }
}

void InputSystem::BeginTouchFrame() {
    auto& records = _touchscreen->_records->records;
    // A lifted touch stays readable for the rest of the frame it ended in and is removed here at
    // the start of the next. The survivors become stationary until a move arrives.
    std::erase_if(records, [](const detail::TouchRecord& r) { return !InProgress(r.phase); });
    for (auto& record : records) {
        record.framePosition = record.position;
        record.phase = TouchPhase::Stationary;
    }
    RefreshActiveTouches();
}

void InputSystem::ApplyTouch(const DeviceEvent& event) {
    detail::TouchRecords& records = *_touchscreen->_records;
    switch (event.kind) {
        case DeviceEvent::Kind::TouchBegin: {
            detail::TouchRecord record;
            record.serial = records.nextSerial++;
            record.touchId = event.touchId;
            record.phase = TouchPhase::Began;
            record.startPosition = record.position = record.framePosition = event.value;
            record.startTime = GetTime();
            records.records.push_back(record);
            // Refreshed before the UI is reached, so that a listener reading the active touches
            // already finds this one.
            RefreshActiveTouches();
            ReachUi([&] { TouchBegan(event.touchId, event.value); });
            break;
        }
        case DeviceEvent::Kind::TouchMove: {
            detail::TouchRecord* record = FindDown(records, event.touchId);
            // A move or lift for an id that is not down is ignored, and the UI hears nothing of
            // it.
            if (!record) break;
            // A touch keeps its Began phase for the whole frame it landed in, even if it moves.
            // Otherwise it counts as moved once it leaves the position it had at the frame's
            // start, and coming back there within the frame does not undo that.
            if (record->phase != TouchPhase::Began && event.value != record->framePosition)
                record->phase = TouchPhase::Moved;
            record->position = event.value;
            ReachUi([&] { TouchMoved(event.touchId, event.value); });
            break;
        }
        default: {
            detail::TouchRecord* record = FindDown(records, event.touchId);
            if (!record) break;
            const bool canceled = event.kind == DeviceEvent::Kind::TouchCancel;
            record->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            // The lift happens at the touch's last known position; the event's own value is not
            // used.
            const Vector2 position = record->position;
            ReachUi([&] { TouchLifted(event.touchId, position, canceled); });
            break;
        }
    }
}

void InputSystem::TouchBegan(int32_t touchId, Vector2 position) {
    ui::EventSystem::SetPointerPosition(_app, touchId, position);
    ui::Image* hit = ui::RaycastImage(position);
    GameObject* object = hit ? &hit->GetGameObject() : nullptr;
    if (object) {
        // Controls and selectables are looked for up the parent chain, so touching an image nested
        // inside one counts. The two searches are separate, and an object under both is pressed as
        // well as selected.
        if (auto* control = object->GetComponentInParent<OnScreenControl>();
            control && control->IsActiveAndEnabled()) {
            _pressedControls[touchId] = control;
            control->OnPointerDown(position);
        }
    }
    if (ui::EventSystem* events = ui::EventSystem::Current()) {
        ui::Selectable* selectable = object ? object->GetComponentInParent<ui::Selectable>() : nullptr;
        if (selectable && selectable->IsInteractable()) {
            events->SetSelectedGameObject(&selectable->GetGameObject());
            _pressedObjects[touchId] = &selectable->GetGameObject();
            // A slider follows the touch from where it lands.
            if (auto* slider = dynamic_cast<ui::Slider*>(selectable)) {
                _draggedSliders[touchId] = slider;
                slider->SetValueAtPoint(position);
            }
        } else {
            events->SetSelectedGameObject(nullptr);
            // Forgets an object left from an earlier touch with the same id, so this touch's lift
            // cannot click it.
            _pressedObjects.erase(touchId);
        }
    }
}

void InputSystem::TouchMoved(int32_t touchId, Vector2 position) {
    ui::EventSystem::SetPointerPosition(_app, touchId, position);
    // The drag goes to the control the touch began on, even after the finger has left it. The
    // reference may have gone null since then, so it is checked on every move.
    if (const auto it = _pressedControls.find(touchId); it != _pressedControls.end())
        if (OnScreenControl* control = it->second.Get()) control->OnDrag(position);
    if (const auto it = _draggedSliders.find(touchId); it != _draggedSliders.end())
        if (ui::Slider* slider = it->second.Get(); slider && slider->IsInteractable())
            slider->SetValueAtPoint(position);
}

void InputSystem::TouchLifted(int32_t touchId, Vector2 position, bool canceled) {
    _draggedSliders.erase(touchId);
    if (const auto it = _pressedControls.find(touchId); it != _pressedControls.end()) {
        const Ref<OnScreenControl> control = it->second;
        // The entry is removed before the control is called, so it is gone even if the handler
        // throws.
        _pressedControls.erase(it);
        if (control) control->OnPointerUp();
    }
    if (const auto it = _pressedObjects.find(touchId); it != _pressedObjects.end()) {
        GameObject* pressed = it->second.Get();
        _pressedObjects.erase(it);
        // A canceled touch still releases its on-screen control above, but it skips the raycast
        // and so clicks nothing.
        ui::Image* hit = canceled || !pressed ? nullptr : ui::RaycastImage(position);
        ui::Selectable* under = hit ? hit->GetGameObject().GetComponentInParent<ui::Selectable>() : nullptr;
        // The click needs the lift to land on the same object the touch began on. Sliding from one
        // button to another clicks neither, while sliding off and back again does click.
        if (under && &under->GetGameObject() == pressed) {
            if (auto* button = dynamic_cast<ui::Button*>(under))
                button->Click();
            else if (auto* toggle = dynamic_cast<ui::Toggle*>(under))
                toggle->Click();
        }
    }
    ui::EventSystem::ReleasePointer(_app, touchId);
}

ControlReading InputSystem::Read(const ControlPath& path, const std::vector<InputDevice*>* only) const {
    ControlReading best;
    if (!path.modeled) return best;
    for (InputDevice* device : _deviceList) {
        if (device->GetKind() != path.device) continue;
        if (only && std::find(only->begin(), only->end(), device) == only->end()) continue;
        const ControlReading reading = ReadDevice(*device, path);
        if (reading.actuation > best.actuation) best = reading;
    }
    return best;
}

ControlReading InputSystem::ReadDevice(const InputDevice& device, const ControlPath& path) const {
    ControlReading reading;
    switch (device.GetKind()) {
        case DeviceKind::Keyboard: {
            const bool down = static_cast<const Keyboard&>(device).IsKeyDown(path.key);
            reading.value.x = reading.actuation = down ? 1.0f : 0.0f;
            return reading;
        }
        case DeviceKind::Gamepad: {
            const Vector2 stick = static_cast<const Gamepad&>(device).GetStick(path.stick);
            float axis = 0.0f;
            switch (path.part) {
                case StickPart::Whole:
                    reading.value = stick;
                    // The length of the deflection, so (0.6, 0.8) is actuated by 1.
                    reading.actuation = std::sqrt(stick.x * stick.x + stick.y * stick.y);
                    return reading;
                // The four directions each keep one side of an axis: with y at -0.7, Down reads
                // 0.7 and Up reads 0. The X and Y parts keep their sign, and only their actuation
                // is made positive.
                case StickPart::Up:
                    axis = std::max(0.0f, stick.y);
                    break;
                case StickPart::Down:
                    axis = std::max(0.0f, -stick.y);
                    break;
                case StickPart::Left:
                    axis = std::max(0.0f, -stick.x);
                    break;
                case StickPart::Right:
                    axis = std::max(0.0f, stick.x);
                    break;
                case StickPart::X:
                    axis = stick.x;
                    break;
                case StickPart::Y:
                    axis = stick.y;
                    break;
            }
            reading.value.x = axis;
            reading.actuation = std::fabs(axis);
            return reading;
        }
        case DeviceKind::Touchscreen: {
            const auto& records = static_cast<const Touchscreen&>(device)._records->records;
            // Records are appended as touches begin, so this is the oldest contact still down.
            // When it lifts, the next oldest takes over.
            const auto primary =
                std::find_if(records.begin(), records.end(),
                             [](const detail::TouchRecord& r) { return InProgress(r.phase); });
            if (primary == records.end()) return reading;
            if (path.touch == TouchControl::Press)
                reading.value.x = 1.0f;
            else
                reading.value = primary->position;
            // A touch is fully actuated whatever its position, so a contact at (0, 0) still
            // counts.
            reading.actuation = 1.0f;
            return reading;
        }
        default:
            return reading;
    }
}

}  // namespace engine::input
