/*
 * Runs the frame's animation pass. The constructor hooks Advance into the Animation phase, and
 * Advance steps the animators and then the timeline players through two rosters of raw pointers.
 * Each member stores its own slot in _systemIndex, so leaving only blanks one entry. While
 * _advancing is set, blanked entries stay where they are, and the closing Compact calls squeeze
 * them out.
 */
#include "engine/anim/AnimationSystem.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace engine::anim {

template <class T>
void AnimationSystem::Roster<T>::Add(T& member) {
    // SIZE_MAX marks a member that is in no roster, so adding one twice changes nothing.
    if (member._systemIndex != SIZE_MAX) return;
    member._systemIndex = members.size();
    members.push_back(&member);
    ++live;
}

template <class T>
void AnimationSystem::Roster<T>::Remove(T& member) {
    const size_t index = member._systemIndex;
    if (index >= members.size() || members[index] != &member) return;
    members[index] = nullptr;
    member._systemIndex = SIZE_MAX;
    --live;
    holes = true;
}

template <class T>
void AnimationSystem::Roster<T>::Compact() {
    if (!holes) return;
    size_t kept = 0;
    for (T* member : members) {
        if (!member) continue;
        // The write position cannot pass the read position, so the list shrinks in place: [A,
        // null, C] becomes [A, C] and C's index goes from 2 to 1.
        member->_systemIndex = kept;
        members[kept++] = member;
    }
    members.resize(kept);
    holes = false;
}

AnimationSystem::AnimationSystem(Application& app) : _app(app) {
    app.AddPhaseHook(FramePhase::Animation, [this] { Advance(); });
}

AnimationSystem& AnimationSystem::Of(Application& app) { return app.Module<AnimationSystem>(); }

AnimationSystem& AnimationSystem::Of(const Component& component) { return Of(component.GetApplication()); }

void AnimationSystem::Add(Animator& animator) { _animators.Add(animator); }

void AnimationSystem::Remove(Animator& animator) {
    _animators.Remove(animator);
    if (!_advancing) _animators.Compact();
}

void AnimationSystem::Add(PlayableDirector& director) { _directors.Add(director); }

void AnimationSystem::Remove(PlayableDirector& director) {
    _directors.Remove(director);
    if (!_advancing) _directors.Compact();
}

void AnimationSystem::Advance() {
    const float delta = _app.GetClock().deltaTime;
    _advancing = true;
    // The count is fixed before the loop and slots are read by index, because a step may enable
    // animators and make the vector grow.
    const size_t animators = _animators.members.size();
    for (size_t i = 0; i < animators; ++i) {
        Animator* animator = _animators.members[i];
        if (!animator) continue;
        // Kept alive for its own step, whatever a receiver destroys meanwhile.
        const std::shared_ptr<Object> keep = animator->shared_from_this();
        try {
            animator->Advance(delta);
        } catch (...) {
            LogCurrentException("[anim] An animator's step");
        }
    }
    // Counted after the animators' pass, so a player that joined during it is stepped in this same
    // frame.
    const size_t directors = _directors.members.size();
    for (size_t i = 0; i < directors; ++i) {
        PlayableDirector* director = _directors.members[i];
        if (!director) continue;
        const std::shared_ptr<Object> keep = director->shared_from_this();
        try {
            director->Advance(delta);
        } catch (...) {
            LogCurrentException("[anim] A timeline player's step");
        }
    }
    _advancing = false;
    _animators.Compact();
    _directors.Compact();
}

}  // namespace engine::anim
