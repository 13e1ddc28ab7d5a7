#pragma once

#include <cstdint>

namespace game {

// How a one-shot sound is heard; each kind plays through the source template of its
// SoundSettings (Default3D serves the kinds without their own).
enum class SoundType : int32_t { Default3D = 0, Default2D = 1, Surface = 2, Screamer3D = 3 };

}  // namespace game
