#pragma once

namespace game {

class UnitView;

// Takes a spawned unit out of the game.
class IDespawnService {
public:
    virtual ~IDespawnService() = default;
    // The unit unregisters by itself when its object is gone.
    virtual void Destroy(UnitView& unit) = 0;
};

}  // namespace game
