#pragma once

namespace game {

// An entry of a weighted pick or sort.
class IWeight {
public:
    virtual ~IWeight() = default;
    virtual float GetWeight() const = 0;
};

}  // namespace game
