#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Application.h"

namespace engine {
class Component;
}

namespace engine::anim {

class Animator;
class PlayableDirector;

// Advances the application's active animators, then its timeline players, once per frame in
// FramePhase::Animation, each list in the order its members became active, by the frame's
// scaled delta. Members join when they become active and enabled and leave when they stop
// being so; a member that leaves during the pass is skipped, one that joins waits for the next
// frame. A step that throws is logged and the others go on.
class AnimationSystem {
public:
    explicit AnimationSystem(Application& app);

    static AnimationSystem& Of(Application& app);
    static AnimationSystem& Of(const Component& component);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(PlayableDirector& director);
    void Remove(PlayableDirector& director);

    size_t AnimatorCount() const { return _animators.live; }
    size_t DirectorCount() const { return _directors.live; }

private:
    // Members by index; leaving leaves a hole, filled in by the compaction after a pass, so that
    // the order stays the joining order and nothing moves while a pass runs.
    template <class T>
    struct Roster {
        std::vector<T*> members;
        size_t live = 0;
        bool holes = false;
        void Add(T& member);
        void Remove(T& member);
        void Compact();
    };

    void Advance();

    Application& _app;
    Roster<Animator> _animators;
    Roster<PlayableDirector> _directors;
    bool _advancing = false;
};

}  // namespace engine::anim
