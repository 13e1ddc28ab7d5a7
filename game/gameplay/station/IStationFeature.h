#pragma once

namespace game {

// The station doors as the interaction sees them: the single player and the online host move
// them, an online client asks the host to.
class IStationFeature {
public:
    virtual ~IStationFeature() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

}  // namespace game
