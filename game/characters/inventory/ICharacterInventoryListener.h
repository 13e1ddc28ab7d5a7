#pragma once

namespace game {

// Hears when a body's carried inventory is bound to its controller and when that binding
// ends (the networked bodies mirror the inventory through it).
class ICharacterInventoryListener {
public:
    virtual ~ICharacterInventoryListener() = default;
    virtual void OnCharacterInventoryInitialized() = 0;
    virtual void OnCharacterInventoryDisposed() = 0;
};

}  // namespace game
