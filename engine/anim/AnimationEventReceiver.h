#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"

namespace engine::anim {

// A component that takes the animation events of the animator on its object. The animator
// offers every event to each receiver there, in component order; a receiver answers whether
// it handled the event's function name. Handlers are looked up in a table the class writes
// once, not by reflection:
//
//   class StepsView : public Component, public anim::IAnimationEventReceiver {
//   public:
//       void OnFootstep();
//       void OnAttack(const std::string& id);
//       bool ReceiveAnimationEvent(const anim::AnimationEvent& event) override {
//           static constexpr std::array handlers{anim::Handler("OnFootstep", &StepsView::OnFootstep),
//                                                anim::Handler("OnAttack", &StepsView::OnAttack)};
//           return anim::Dispatch(*this, handlers, event);
//       }
//   };
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual bool ReceiveAnimationEvent(const AnimationEvent& event) = 0;
};

// One row of a receiver's table: a function name and the member that handles it, taking the
// event's string parameter or nothing.
template <class T>
struct AnimationEventHandler {
    std::string_view functionName;
    void (T::*withString)(const std::string&) = nullptr;
    void (T::*plain)() = nullptr;
};

template <class T>
constexpr AnimationEventHandler<T> Handler(std::string_view functionName, void (T::*method)()) {
    return {functionName, nullptr, method};
}

template <class T>
constexpr AnimationEventHandler<T> Handler(std::string_view functionName,
                                           void (T::*method)(const std::string&)) {
    return {functionName, method, nullptr};
}

// Calls the first handler of `table` named like the event; whether there was one.
template <class T, size_t N>
bool Dispatch(T& receiver, const std::array<AnimationEventHandler<T>, N>& table,
              const AnimationEvent& event) {
    for (const auto& row : table) {
        if (row.functionName != event.functionName) continue;
        if (row.withString)
            (receiver.*row.withString)(event.stringParameter);
        else if (row.plain)
            (receiver.*row.plain)();
        return true;
    }
    return false;
}

}  // namespace engine::anim
