#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"

namespace engine {
class Component;
}

namespace engine::audio {

class AudioSource;

// One Play of a source: what played, where, when and through which source.
struct AudioPlayRecord {
    std::shared_ptr<const AudioClip> clip;
    // The source's world position when the play began.
    Vector3 position{0.0f, 0.0f, 0.0f};
    // Unscaled seconds since start, and the frame.
    double time = 0.0;
    int64_t frame = 0;
    Ref<AudioSource> source;
    uint64_t sourceId = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;
};

// The application's record of what played, for tests and the runner's log. The newest plays
// are kept in a ring of fixed capacity, so a long run neither grows nor allocates per play.
class AudioSystem {
public:
    static constexpr size_t DefaultCapacity = 512;

    explicit AudioSystem(Application& app);

    static AudioSystem& Of(Application& app);
    static AudioSystem& Of(const Component& component);

    // Plays since start, including those the ring no longer holds.
    int64_t TotalPlays() const { return _total; }
    // Kept plays, oldest first: index 0 is the oldest still held.
    size_t Count() const { return _count; }
    const AudioPlayRecord& At(size_t index) const;
    // A copy of the kept plays, oldest first.
    std::vector<AudioPlayRecord> Records() const;
    // Forgets the kept plays (the total goes on) and keeps at most `capacity` (at least 1) from now.
    void SetCapacity(size_t capacity);
    void Clear();

    // "Footstep at (1, 0, 2) 3D volume 0.8 pitch 1 by 'Steps(Clone)' #41"
    static std::string Describe(const AudioPlayRecord& record);

    void RecordPlay(const AudioSource& source);

private:
    Application& _app;
    std::vector<AudioPlayRecord> _ring;
    size_t _capacity = DefaultCapacity;
    size_t _next = 0;
    size_t _count = 0;
    int64_t _total = 0;
};

}  // namespace engine::audio
