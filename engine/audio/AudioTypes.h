#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::audio {

// Makes clips, mixers and sources nameable in asset files.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine::audio
