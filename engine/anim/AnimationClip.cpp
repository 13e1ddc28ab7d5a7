/*
 * Builds a clip in code and checks its values. Create moves the arguments into a new clip and
 * passes it to the shared field check, while OnFieldsRead reports bad fields and puts the events
 * in time order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine::anim {

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float length, bool loop,
                                                     std::vector<AnimationEvent> events) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetName(std::move(name));
    clip->length = length;
    clip->loop = loop;
    clip->events = std::move(events);
    assets::CheckFieldsInCode(*clip, "AnimationClip '" + clip->GetName() + "'");
    return clip;
}

void AnimationClip::OnFieldsRead(FieldProblems& problems) {
    // Written as a negated comparison so that NaN is reported too.
    if (!(length >= 0.0f)) problems.Add("length", "a clip's length is 0 or more seconds");
    for (size_t i = 0; i < events.size(); ++i) {
        const std::string path = "events[" + std::to_string(i) + "]";
        if (events[i].functionName.empty())
            problems.Add(path + ".functionName", "an event needs a function name");
        if (!(events[i].time >= 0.0f) || events[i].time > length)
            problems.Add(path + ".time", "an event's time lies within the clip (0 to its length)");
    }
    // Animator::RaiseEvents stops at the first event past its range, so it would miss events in an
    // unsorted list.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace engine::anim
