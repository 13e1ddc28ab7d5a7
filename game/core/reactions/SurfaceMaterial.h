#pragma once

#include <cstdint>

namespace game {

// What a surface is made of, on either side of a contact: the initiator touches, the
// receiver is touched.
enum class SurfaceMaterial : int32_t {
    None = 0,
    ReceiverSand = 1,
    ReceiverMetal = 2,
    ReceiverConcrete = 3,
    InitiatorPlayerBody = 4,
    ReceiverWater = 5,
    InitiatorPlayerFoot = 6,
};

}  // namespace game
