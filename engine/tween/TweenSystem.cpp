#include "engine/tween/TweenSystem.h"

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine::tween {

namespace detail {

enum class Kind : uint8_t { Property, RotateBy, Shake, FloatValue, ColorValue };

struct TweenRecord {
    // Bumped whenever the record dies, so that handles to its earlier life are inert.
    uint32_t generation = 1;
    bool alive = false;
    bool started = false;
    bool hasFrom = false;
    bool angles = false;
    bool ignoreTimeScale = false;
    Kind kind = Kind::Property;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    Space space = Space::Self;
    int32_t loops = 1;
    int32_t passesDone = 0;
    float duration = 0.0f;
    float delay = 0.0f;
    float delayElapsed = 0.0f;
    float elapsed = 0.0f;
    Values from{};
    Values to{};

    Ref<Object> target;
    bool hasTarget = false;
    Ref<Object> link;
    bool hasLink = false;
    void* self = nullptr;
    Accessor accessor;
    Quaternion baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 basePosition{0.0f, 0.0f, 0.0f};

    std::function<void(float)> floatSetter;
    std::function<void(const Color&)> colorSetter;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
};

struct TweenPool {
    explicit TweenPool(uint32_t seed) : random(seed) {}

    TweenRecord* Find(uint32_t slot, uint32_t generation) {
        if (slot >= records.size()) return nullptr;
        TweenRecord& r = records[slot];
        return r.alive && r.generation == generation ? &r : nullptr;
    }

    // The record stops counting at once; its callbacks are released only when the pool
    // compacts, because one of them may be the code running right now.
    void MarkDead(TweenRecord& r) {
        if (!r.alive) return;
        r.alive = false;
        ++r.generation;
        if (r.generation == 0) r.generation = 1;
        --live;
    }

    // A deque: records keep their address while callbacks create tweens (growing the pool)
    // in the middle of a step that still uses its own record.
    std::deque<TweenRecord> records;
    std::vector<uint32_t> freeSlots;
    // Slots of the records not yet released, in creation order (the order of stepping).
    std::vector<uint32_t> active;
    int32_t live = 0;
    // Shakes draw from their own sequence, so that a UI effect never shifts the game's.
    Random random;
};

}  // namespace detail

using detail::Kind;
using detail::TweenRecord;
using detail::Values;

namespace {

bool TargetsAlive(const TweenRecord& r) {
    return (!r.hasTarget || r.target.Get()) && (!r.hasLink || r.link.Get());
}

}  // namespace

// ---- handles ----

bool TweenHandle::IsActive() const {
    auto pool = _pool.lock();
    if (!pool) return false;
    const TweenRecord* r = pool->Find(_slot, _generation);
    return r && TargetsAlive(*r);
}

void TweenHandle::Kill() const {
    auto pool = _pool.lock();
    if (!pool) return;
    if (TweenRecord* r = pool->Find(_slot, _generation)) pool->MarkDead(*r);
}

namespace {

template <class F>
void WithRecord(const std::weak_ptr<detail::TweenPool>& weak, uint32_t slot, uint32_t generation, F&& f) {
    auto pool = weak.lock();
    if (!pool) return;
    if (TweenRecord* r = pool->Find(slot, generation)) f(*r);
}

}  // namespace

void TweenHandle::SetFromValues(const Values& values) const {
    WithRecord(_pool, _slot, _generation, [&](TweenRecord& r) {
        r.from = values;
        r.hasFrom = true;
    });
}

void TweenHandle::SetEaseOf(Ease ease) const {
    WithRecord(_pool, _slot, _generation, [&](TweenRecord& r) { r.ease = ease; });
}

void TweenHandle::SetDelayOf(float seconds) const {
    WithRecord(_pool, _slot, _generation,
               [&](TweenRecord& r) { r.delay = std::isfinite(seconds) ? seconds : 0.0f; });
}

void TweenHandle::SetLoopsOf(int32_t count, LoopType type) const {
    WithRecord(_pool, _slot, _generation, [&](TweenRecord& r) {
        r.loops = count < 0 ? InfiniteLoops : (count == 0 ? 1 : count);
        r.loopType = type;
    });
}

void TweenHandle::SetIgnoreTimeScaleOf(bool ignore) const {
    WithRecord(_pool, _slot, _generation, [&](TweenRecord& r) { r.ignoreTimeScale = ignore; });
}

void TweenHandle::SetLinkOf(Object& link) const {
    auto pool = _pool.lock();
    if (!pool) return;
    TweenRecord* r = pool->Find(_slot, _generation);
    if (!r) return;
    r->link.Reset(&link);
    r->hasLink = true;
    // Linking to something already gone is linking to nothing that will ever be alive.
    if (!r->link) pool->MarkDead(*r);
}

void TweenHandle::SetCallbackOf(detail::Callback which, std::function<void()> callback) const {
    WithRecord(_pool, _slot, _generation, [&](TweenRecord& r) {
        switch (which) {
            case detail::Callback::Start:
                r.onStart = std::move(callback);
                break;
            case detail::Callback::Update:
                r.onUpdate = std::move(callback);
                break;
            case detail::Callback::StepComplete:
                r.onStepComplete = std::move(callback);
                break;
            case detail::Callback::Complete:
                r.onComplete = std::move(callback);
                break;
        }
    });
}

// ---- stepping ----

namespace {

// More passes than this in one frame (a tiny duration, a long stall) are skipped over
// rather than each firing its callbacks.
constexpr int32_t kMaxPassesPerFrame = 64;

Values Interpolate(const Values& from, const Values& to, float eased) {
    Values v;
    for (size_t i = 0; i < v.size(); ++i) v[i] = from[i] + (to[i] - from[i]) * eased;
    return v;
}

Transform& TransformOf(TweenRecord& r) { return *static_cast<Transform*>(r.self); }

// Captures what the tween starts from, when its first pass begins.
void Begin(TweenRecord& r) {
    switch (r.kind) {
        case Kind::Property:
            if (!r.hasFrom) {
                r.accessor.read(r.self, r.from);
                if (r.angles)
                    for (size_t i = 0; i < 3; ++i)
                        r.from[i] = r.to[i] - Mathf::DeltaAngle(r.from[i], r.to[i]);
            }
            break;
        case Kind::RotateBy:
            r.baseRotation =
                r.space == Space::Self ? TransformOf(r).GetLocalRotation() : TransformOf(r).GetRotation();
            break;
        case Kind::Shake:
            r.basePosition = TransformOf(r).GetLocalPosition();
            break;
        case Kind::FloatValue:
        case Kind::ColorValue:
            break;
    }
}

// Writes the value at `passTime` (the fraction of the current pass elapsed, 0..1).
void Write(TweenRecord& r, detail::TweenPool& pool, float passTime) {
    const bool backwards = r.loopType == LoopType::Yoyo && r.passesDone % 2 == 1;
    const float eased = Evaluate(r.ease, backwards ? 1.0f - passTime : passTime);
    switch (r.kind) {
        case Kind::Property:
            r.accessor.write(r.self, Interpolate(r.from, r.to, eased));
            break;
        case Kind::RotateBy: {
            const Quaternion turn =
                quat::Euler(detail::FromValues<Vector3>(Interpolate(r.from, r.to, eased)));
            if (r.space == Space::Self)
                TransformOf(r).SetLocalRotation(r.baseRotation * turn);
            else
                TransformOf(r).SetRotation(turn * r.baseRotation);
            break;
        }
        case Kind::Shake: {
            const float strength = 1.0f - Mathf::Clamp01(passTime);
            Vector3 offset{0.0f, 0.0f, 0.0f};
            if (strength > 0.0f)
                offset = pool.random.InsideUnitSphere() * detail::FromValues<Vector3>(r.to) * strength;
            TransformOf(r).SetLocalPosition(r.basePosition + offset);
            break;
        }
        case Kind::FloatValue:
            if (r.floatSetter) r.floatSetter(Interpolate(r.from, r.to, eased)[0]);
            break;
        case Kind::ColorValue:
            if (r.colorSetter) r.colorSetter(detail::FromValues<Color>(Interpolate(r.from, r.to, eased)));
            break;
    }
}

// Runs one callback; false once the record is no longer the tween it was: the callback
// killed it, or destroyed its target at once (the tween dies then, before touching it).
bool Fire(TweenRecord& r, detail::TweenPool& pool, const std::function<void()>& callback,
          uint32_t generation) {
    if (callback) callback();
    if (!r.alive || r.generation != generation) return false;
    if (TargetsAlive(r)) return true;
    pool.MarkDead(r);
    return false;
}

void Step(TweenRecord& r, detail::TweenPool& pool, float dt) {
    const uint32_t generation = r.generation;
    if (!r.started) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        dt = r.delayElapsed - r.delay;
        r.started = true;
        Begin(r);
        if (!Fire(r, pool, r.onStart, generation)) return;
    }
    r.elapsed += dt;
    for (int32_t passes = 0;; ++passes) {
        if (r.duration > 0.0f && r.elapsed < r.duration) {
            Write(r, pool, r.elapsed / r.duration);
            Fire(r, pool, r.onUpdate, generation);
            return;
        }
        // The pass ends exactly on its end value.
        Write(r, pool, 1.0f);
        if (!Fire(r, pool, r.onUpdate, generation)) return;
        ++r.passesDone;
        if (!Fire(r, pool, r.onStepComplete, generation)) return;
        if (r.loops != InfiniteLoops && r.passesDone >= r.loops) {
            Fire(r, pool, r.onComplete, generation);
            pool.MarkDead(r);
            return;
        }
        if (r.duration <= 0.0f) {
            // A pass that takes no time takes a frame, or endless loops would never yield.
            r.elapsed = 0.0f;
            return;
        }
        r.elapsed -= r.duration;
        if (passes + 1 >= kMaxPassesPerFrame) r.elapsed = std::fmod(r.elapsed, r.duration);
    }
}

}  // namespace

// ---- the system ----

TweenSystem::TweenSystem(Application& app)
    : _app(app), _pool(std::make_shared<detail::TweenPool>(app.Settings().randomSeed)) {
    // Created first so that its Update hook (the components' Update) runs before ours.
    app.Module<SceneManager>();
    app.AddPhaseHook(FramePhase::Update, [this] { Advance(); });
}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Of(Application& app) { return app.Module<TweenSystem>(); }

TweenSystem& TweenSystem::Of(const GameObject& object) { return Of(object.GetApplication()); }

TweenSystem& TweenSystem::Of(const Component& component) { return Of(component.GetApplication()); }

TweenHandle TweenSystem::Create(detail::Kind kind, float duration, Object* target) {
    detail::TweenPool& pool = *_pool;
    uint32_t slot;
    if (!pool.freeSlots.empty()) {
        slot = pool.freeSlots.back();
        pool.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(pool.records.size());
        pool.records.emplace_back();
    }
    TweenRecord& r = pool.records[slot];
    const uint32_t generation = r.generation;
    r = TweenRecord{};
    r.generation = generation;
    r.alive = true;
    r.kind = kind;
    r.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    if (target) {
        r.target.Reset(target);
        r.hasTarget = true;
    }
    pool.active.push_back(slot);
    ++pool.live;
    // A tween made for a target that is already gone never runs.
    if (r.hasTarget && !r.target) pool.MarkDead(r);
    return TweenHandle(_pool, slot, r.generation);
}

Tweener<float> TweenSystem::Value(float from, float to, float duration, std::function<void(float)> setter) {
    TweenHandle handle = Create(Kind::FloatValue, duration, nullptr);
    TweenRecord& r = _pool->records[handle._slot];
    r.from = detail::ToValues(from);
    r.to = detail::ToValues(to);
    r.hasFrom = true;
    r.floatSetter = std::move(setter);
    return Tweener<float>(std::move(handle));
}

Tweener<Color> TweenSystem::Value(const Color& from, const Color& to, float duration,
                                  std::function<void(const Color&)> setter) {
    TweenHandle handle = Create(Kind::ColorValue, duration, nullptr);
    TweenRecord& r = _pool->records[handle._slot];
    r.from = detail::ToValues(from);
    r.to = detail::ToValues(to);
    r.hasFrom = true;
    r.colorSetter = std::move(setter);
    return Tweener<Color>(std::move(handle));
}

TweenHandle TweenSystem::CreateProperty(Object& target, void* self, const detail::Accessor& accessor,
                                        const Values& to, float duration, bool angles) {
    if (!accessor.read || !accessor.write || !self)
        throw ArgumentException("A property tween needs its target and both accessor functions");
    TweenHandle handle = Create(Kind::Property, duration, &target);
    TweenRecord& r = _pool->records[handle._slot];
    r.self = self;
    r.accessor = accessor;
    r.to = to;
    r.angles = angles;
    return handle;
}

Tweener<Vector3> TweenSystem::RotateBy(Transform& target, const Vector3& amount, float duration,
                                       Space space) {
    TweenHandle handle = Create(Kind::RotateBy, duration, &target);
    TweenRecord& r = _pool->records[handle._slot];
    r.self = &target;
    r.to = detail::ToValues(amount);
    r.hasFrom = true;
    r.space = space;
    return Tweener<Vector3>(std::move(handle));
}

Tweener<Vector3> TweenSystem::Shake(Transform& target, const Vector3& intensity, float duration) {
    TweenHandle handle = Create(Kind::Shake, duration, &target);
    TweenRecord& r = _pool->records[handle._slot];
    r.self = &target;
    r.to = detail::ToValues(intensity);
    r.hasFrom = true;
    return Tweener<Vector3>(std::move(handle));
}

int32_t TweenSystem::KillAll(const Object& target) {
    detail::TweenPool& pool = *_pool;
    int32_t killed = 0;
    for (uint32_t slot : pool.active) {
        TweenRecord& r = pool.records[slot];
        if (!r.alive) continue;
        if ((r.hasTarget && r.target == &target) || (r.hasLink && r.link == &target)) {
            pool.MarkDead(r);
            ++killed;
        }
    }
    return killed;
}

int32_t TweenSystem::ActiveCount() const { return _pool->live; }

void TweenSystem::Advance() {
    detail::TweenPool& pool = *_pool;
    const Clock& clock = _app.GetClock();
    // Tweens created from a callback are appended past `count` and wait for the next frame.
    const size_t count = pool.active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenRecord& r = pool.records[pool.active[i]];
        if (!r.alive) continue;
        if (!TargetsAlive(r)) {
            pool.MarkDead(r);
            continue;
        }
        const float dt = r.ignoreTimeScale ? clock.unscaledDeltaTime : clock.deltaTime;
        if (!(dt > 0.0f)) continue;
        try {
            Step(r, pool, dt);
        } catch (...) {
            LogCurrentException("[tween] A tween's step");
            pool.MarkDead(r);
        }
    }
    // Release the dead in one sweep, keeping the order of the living. A released callback's
    // captures are destroyed after the record is back in the pool, so their destructors may
    // kill or create tweens.
    size_t kept = 0;
    for (size_t i = 0; i < pool.active.size(); ++i) {
        const uint32_t slot = pool.active[i];
        TweenRecord& r = pool.records[slot];
        if (r.alive) {
            pool.active[kept++] = slot;
            continue;
        }
        std::function<void(float)> floatSetter;
        std::function<void(const Color&)> colorSetter;
        std::function<void()> callbacks[4];
        floatSetter.swap(r.floatSetter);
        colorSetter.swap(r.colorSetter);
        callbacks[0].swap(r.onStart);
        callbacks[1].swap(r.onUpdate);
        callbacks[2].swap(r.onStepComplete);
        callbacks[3].swap(r.onComplete);
        r.target.Reset();
        r.link.Reset();
        pool.freeSlots.push_back(slot);
    }
    pool.active.resize(kept);
}

}  // namespace engine::tween
