#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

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
//   object may already be gone (a presenter disposed by an earlier handler).
// The list is copy-on-write and swapped with compare-and-swap, which makes subscription
// atomic with respect to raises on other threads.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T, class Method>
    void Subscribe(T* target, Method method) {
        Handler handler;
        handler.target = target;
        handler.method = MethodKey::Of(method);
        // Member handlers keep the target and method in the handler itself, so copying the
        // list on subscription allocates no closure per handler.
        handler.invoke = &InvokeMember<T, Method>;
        Add(std::move(handler));
    }

    template <class T, class Method>
    void Unsubscribe(T* target, Method method) {
        const MethodKey key = MethodKey::Of(method);
        RemoveLast([&](const Handler& h) { return h.target == target && h.method == key; });
    }

    EventToken Subscribe(Callback callback) {
        Handler handler;
        handler.token = EventToken{_nextToken.fetch_add(1) + 1};
        handler.callback = std::move(callback);
        const EventToken token = handler.token;
        Add(std::move(handler));
        return token;
    }

    void Unsubscribe(EventToken token) {
        if (!token) return;
        RemoveLast([&](const Handler& h) { return h.token == token; });
    }

    template <class... A>
    void Raise(A&&... args) const {
        const std::shared_ptr<const List> snapshot = _handlers.load();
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
        const auto snapshot = _handlers.load();
        return snapshot ? snapshot->size() : 0;
    }

    bool Empty() const { return Count() == 0; }

    void Clear() {
        const auto old = _handlers.exchange(nullptr);
        if (old)
            for (const Handler& handler : *old) handler.removed->store(true, std::memory_order_release);
    }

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
        const void* target = nullptr;
        MethodKey method;
        EventToken token;
        void (*invoke)(const Handler&, Args...) = nullptr;
        Callback callback;
        // Shared by the copies of this handler in every list snapshot.
        std::shared_ptr<std::atomic<bool>> removed = std::make_shared<std::atomic<bool>>(false);
    };

    template <class T, class Method>
    static void InvokeMember(const Handler& handler, Args... args) {
        Method method;
        std::memcpy(&method, handler.method.bytes.data(), sizeof(Method));
        std::invoke(method, static_cast<T*>(const_cast<void*>(handler.target)), args...);
    }

    using List = std::vector<Handler>;

    void Add(Handler handler) {
        std::shared_ptr<const List> current = _handlers.load();
        for (;;) {
            auto next = std::make_shared<List>();
            if (current) {
                next->reserve(current->size() + 1);
                *next = *current;
            }
            next->push_back(handler);
            std::shared_ptr<const List> desired = std::move(next);
            if (_handlers.compare_exchange_weak(current, desired)) return;
            // Lost the race: rebuild from the list another thread installed.
        }
    }

    template <class Match>
    void RemoveLast(Match match) {
        std::shared_ptr<const List> current = _handlers.load();
        for (;;) {
            if (!current) return;
            std::ptrdiff_t found = -1;
            for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(current->size()) - 1; i >= 0; --i) {
                if (match((*current)[static_cast<size_t>(i)])) {
                    found = i;
                    break;
                }
            }
            if (found < 0) return;
            std::shared_ptr<const List> desired;
            if (current->size() > 1) {
                auto next = std::make_shared<List>(*current);
                next->erase(next->begin() + found);
                desired = std::move(next);
            }
            if (_handlers.compare_exchange_weak(current, desired)) {
                (*current)[static_cast<size_t>(found)].removed->store(true, std::memory_order_release);
                return;
            }
        }
    }

    std::atomic<std::shared_ptr<const List>> _handlers;
    std::atomic<uint64_t> _nextToken{0};
};

}  // namespace engine
