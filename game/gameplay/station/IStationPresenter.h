#pragma once

namespace game {

// What the station shows of its door state: the energy text, the sounds and the sliding doors.
class IStationPresenter {
public:
    virtual ~IStationPresenter() = default;
    // `value` is the energy, read as a percentage.
    virtual void SetPercents(float value) = 0;
    virtual void OpenDoors() = 0;
    virtual void CloseDoors() = 0;
};

}  // namespace game
