#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"

namespace engine {

// Identifies a lambda subscription so that it can be removed again.
struct EventToken {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(EventToken, EventToken) = default;
};

// A multicast callback list with delegate semantics:
// - handlers are identified by (object, member function) or by the token a lambda got;
// - the same handler may be added twice and one Unsubscribe removes one copy (the last added);
// - Raise walks the list as it was when the raise began, in subscription order, so handlers
//   may subscribe, unsubscribe or raise again while it runs. One exception to the snapshot:
//   a handler removed while a raise runs is not called later in that raise, because its
//   object may already be gone (disposed by an earlier handler).
// Connect() is the self-ending form: it returns a Subscription that removes exactly that
// handler when destroyed. An object that subscribes uses it; the delegate-style
// Subscribe/Unsubscribe pairs remain for callers that add and remove a handler by identity.
//
// The list is copy-on-write: a change builds a new list and swaps it in under a small lock, a
// raise takes the current list under the same lock and walks it unlocked. So subscription is
// atomic with respect to raises on other threads, and a raise never blocks a subscriber for
// longer than one pointer copy.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() : _core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { Clear(); }

    template <class T, class Method>
    void Subscribe(T* target, Method method) {
        _core->Add(MakeMember(target, method));
    }

    template <class T, class Method>
    void Unsubscribe(T* target, Method method) {
        const MethodKey key = MethodKey::Of(method);
        _core->RemoveLast([&](const Handler& h) { return h.target == target && h.method == key; });
    }

    EventToken Subscribe(Callback callback) {
        return EventToken{_core->Add(MakeCallback(std::move(callback)))};
    }

    void Unsubscribe(EventToken token) {
        if (!token) return;
        _core->RemoveLast([&](const Handler& h) { return h.id == token.value; });
    }

    template <class T, class Method>
    Subscription Connect(T* target, Method method) {
        return MakeSubscription(_core->Add(MakeMember(target, method)));
    }

    Subscription Connect(Callback callback) {
        return MakeSubscription(_core->Add(MakeCallback(std::move(callback))));
    }

    template <class... A>
    void Raise(A&&... args) const {
        const std::shared_ptr<const List> snapshot = _core->Snapshot();
        if (!snapshot) return;
        for (const Handler& handler : *snapshot) {
            if (handler.removed->load(std::memory_order_acquire)) continue;
            if (handler.invoke)
                handler.invoke(handler, args...);
            else
                handler.callback(args...);
        }
    }

    size_t Count() const {
        const auto snapshot = _core->Snapshot();
        return snapshot ? snapshot->size() : 0;
    }

    bool Empty() const { return Count() == 0; }

    void Clear() { _core->Clear(); }

private:
    // Member-function pointers cannot be ordered or hashed, but their bytes (plus the type)
    // identify them, which is all unsubscription needs.
    struct MethodKey {
        const std::type_info* type = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> bytes{};

        template <class Method>
        static MethodKey Of(Method method) {
            static_assert(sizeof(Method) <= sizeof(bytes), "unsupported member pointer size");
            MethodKey key;
            key.type = &typeid(Method);
            std::memcpy(key.bytes.data(), &method, sizeof(Method));
            return key;
        }

        friend bool operator==(const MethodKey& a, const MethodKey& b) {
            return a.type == b.type && (a.type == nullptr || *a.type == *b.type) && a.bytes == b.bytes;
        }
    };

    struct Handler {
        uint64_t id = 0;
        const void* target = nullptr;
        MethodKey method;
        void (*invoke)(const Handler&, Args...) = nullptr;
        Callback callback;
        // Shared by the copies of this handler in every list snapshot.
        std::shared_ptr<std::atomic<bool>> removed = std::make_shared<std::atomic<bool>>(false);
    };

    using List = std::vector<Handler>;

    // The list lives in a shared block so that a Subscription can outlive the event safely.
    struct Core {
        mutable std::mutex mutex;
        std::shared_ptr<const List> list;
        uint64_t nextId = 0;

        std::shared_ptr<const List> Snapshot() const {
            std::lock_guard lock(mutex);
            return list;
        }

        uint64_t Add(Handler handler) {
            std::lock_guard lock(mutex);
            handler.id = ++nextId;
            auto next = std::make_shared<List>();
            if (list) {
                next->reserve(list->size() + 1);
                *next = *list;
            }
            next->push_back(std::move(handler));
            const uint64_t id = next->back().id;
            list = std::move(next);
            return id;
        }

        template <class Match>
        void RemoveLast(Match match) {
            // Declared before the lock, so the old list (and a closure only it still owns) is
            // destroyed after unlocking: a closure's destructor may touch this event again.
            std::shared_ptr<const List> old;
            std::lock_guard lock(mutex);
            if (!list) return;
            std::ptrdiff_t found = -1;
            for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(list->size()) - 1; i >= 0; --i) {
                if (match((*list)[static_cast<size_t>(i)])) {
                    found = i;
                    break;
                }
            }
            if (found < 0) return;
            (*list)[static_cast<size_t>(found)].removed->store(true, std::memory_order_release);
            std::shared_ptr<const List> next;
            if (list->size() > 1) {
                auto copy = std::make_shared<List>(*list);
                copy->erase(copy->begin() + found);
                next = std::move(copy);
            }
            old = std::exchange(list, std::move(next));
        }

        void Clear() {
            std::shared_ptr<const List> old;
            {
                std::lock_guard lock(mutex);
                old = std::exchange(list, nullptr);
            }
            if (old)
                for (const Handler& handler : *old) handler.removed->store(true, std::memory_order_release);
        }

        static void RemoveById(void* core, uint64_t id) {
            static_cast<Core*>(core)->RemoveLast([id](const Handler& h) { return h.id == id; });
        }
    };

    template <class T, class Method>
    static Handler MakeMember(T* target, Method method) {
        Handler handler;
        handler.target = target;
        handler.method = MethodKey::Of(method);
        // Member handlers keep the target and method in the handler itself, so copying the
        // list on subscription allocates no closure per handler.
        handler.invoke = &InvokeMember<T, Method>;
        return handler;
    }

    static Handler MakeCallback(Callback callback) {
        Handler handler;
        handler.callback = std::move(callback);
        return handler;
    }

    Subscription MakeSubscription(uint64_t id) { return Subscription(_core, &Core::RemoveById, id); }

    template <class T, class Method>
    static void InvokeMember(const Handler& handler, Args... args) {
        Method method;
        std::memcpy(&method, handler.method.bytes.data(), sizeof(Method));
        std::invoke(method, static_cast<T*>(const_cast<void*>(handler.target)), args...);
    }

    std::shared_ptr<Core> _core;
};

}  // namespace engine
