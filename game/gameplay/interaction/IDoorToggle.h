#pragma once

namespace game {

class UnitView;

// Opens a closed door and closes an open one: directly in single player and on the online
// host, by a request to the host on a client.
class IDoorToggle {
public:
    virtual ~IDoorToggle() = default;
    virtual void ToggleDoor(UnitView& view) = 0;
};

}  // namespace game
