/*
 * Keeps the newest plays in a ring that overwrites its oldest entry once full, and turns a record
 * into text. _next is the slot to write next and _count the number of filled slots, so the oldest
 * play lies _count slots behind _next. A source's settings are copied when it plays, so changing
 * them later leaves the record as it was.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::audio {

AudioSystem::AudioSystem(Application& app) : _app(app) {}

AudioSystem& AudioSystem::Of(Application& app) { return app.Module<AudioSystem>(); }

AudioSystem& AudioSystem::Of(const Component& component) { return Of(component.GetApplication()); }

const AudioPlayRecord& AudioSystem::At(size_t index) const {
    // Also catches an empty ring, whose size of 0 must not reach the modulo below.
    if (index >= _count) throw ArgumentOutOfRangeException("No kept play has index " + std::to_string(index));
    // The size is added before subtracting because size_t cannot go below 0. In a ring of 4 with
    // _next 1 and _count 4, the oldest is at (1 + 4 - 4) % 4 = 1.
    const size_t oldest = (_next + _ring.size() - _count) % _ring.size();
    return _ring[(oldest + index) % _ring.size()];
}

std::vector<AudioPlayRecord> AudioSystem::Records() const {
    std::vector<AudioPlayRecord> out;
    out.reserve(_count);
    for (size_t i = 0; i < _count; ++i) out.push_back(At(i));
    return out;
}

void AudioSystem::SetCapacity(size_t capacity) {
    _capacity = capacity < 1 ? 1 : capacity;
    // Leaves the ring empty, so the next RecordPlay builds it at the new capacity.
    Clear();
}

void AudioSystem::Clear() {
    _ring.clear();
    _ring.shrink_to_fit();
    _next = 0;
    _count = 0;
}

void AudioSystem::RecordPlay(const AudioSource& source) {
    // The ring is made whole at the first play, so later plays only overwrite entries.
    if (_ring.size() != _capacity) {
        _ring.assign(_capacity, AudioPlayRecord{});
        _next = 0;
        _count = 0;
    }
    AudioPlayRecord& r = _ring[_next];
    r.clip = source.GetClip().asset;
    r.position = source.GetTransform().GetPosition();
    r.time = _app.GetClock().unscaledTime;
    r.frame = _app.GetClock().frameCount;
    r.source = Ref<AudioSource>(const_cast<AudioSource*>(&source));
    r.sourceId = source.GetInstanceId();
    r.volume = source.GetVolume();
    r.pitch = source.GetPitch();
    r.loop = source.IsLooping();
    r.spatialBlend = source.GetSpatialBlend();
    _next = (_next + 1) % _ring.size();
    if (_count < _ring.size()) ++_count;
    ++_total;
}

std::string AudioSystem::Describe(const AudioPlayRecord& r) {
    std::string text = r.clip ? r.clip->GetName() : std::string("(no clip)");
    if (text.empty()) text = "(unnamed clip)";
    text += " at (" + FormatFloat(r.position.x) + ", " + FormatFloat(r.position.y) + ", " +
            FormatFloat(r.position.z) + ")";
    if (r.spatialBlend <= 0.0f)
        text += " 2D";
    else if (r.spatialBlend >= 1.0f)
        text += " 3D";
    else
        text += " spatial " + FormatFloat(r.spatialBlend);
    text += " volume " + FormatFloat(r.volume) + " pitch " + FormatFloat(r.pitch);
    if (r.loop) text += " looping";
    const AudioSource* source = r.source.Get();
    // The name is looked up now, while the id below was stored with the play and is printed even
    // when the source is gone.
    text += source && source->HasGameObject() ? " by '" + source->GetGameObject().GetName() + "'"
                                              : std::string(" by a destroyed source");
    text += " #" + std::to_string(r.sourceId);
    return text;
}

}  // namespace engine::audio
