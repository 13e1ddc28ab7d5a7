#pragma once

#include <cstdint>

namespace game {

class LayerUtils {
public:
    // The mask holding that one layer (0 to 31); the shift count wraps at 32, as masks always did.
    static constexpr int32_t ToLayerMask(int32_t layer) {
        return static_cast<int32_t>(uint32_t{1} << (static_cast<uint32_t>(layer) & 31u));
    }
};

}  // namespace game
