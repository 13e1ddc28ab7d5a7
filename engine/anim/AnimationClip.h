#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldContext.h"
#include "engine/core/Fields.h"

namespace engine::anim {

// A call the clip makes when its playback passes `time`: the animator hands it to the
// receivers on its object that handle `functionName` (see AnimationEventReceiver.h).
struct AnimationEvent {
    // Seconds into the clip, 0 to its length.
    float time = 0.0f;
    std::string functionName;
    // Handed to receivers that take a string; empty when the event has none.
    std::string stringParameter;

    ENGINE_FIELDS(AnimationEvent, time, functionName, stringParameter)
};

// An animation. There are no curves: what the game observes is how long it lasts, whether a
// state playing it loops, and the events it raises. Named after its address, like a file;
// controllers and overrides find clips by that name.
class AnimationClip : public DataAsset {
public:
    // Seconds.
    float length = 0.0f;
    // Whether a state playing it starts over at its end (otherwise it holds its last frame).
    bool loop = false;
    // Kept in time order (events of equal time in the order given).
    std::vector<AnimationEvent> events;

    ENGINE_FIELDS(AnimationClip, length, loop, events)

    // A clip made in code; throws AssetException when the values do not make a clip.
    static std::shared_ptr<AnimationClip> Create(std::string name, float length, bool loop = false,
                                                 std::vector<AnimationEvent> events = {});

    float GetLength() const { return length; }
    bool IsLooping() const { return loop; }
    const std::vector<AnimationEvent>& GetEvents() const { return events; }

    void OnFieldsRead(FieldProblems& problems);
};

}  // namespace engine::anim
