#pragma once

namespace game {

// Brings a bought flashlight into the game beside the terminal.
class ITerminalSpawner {
public:
    virtual ~ITerminalSpawner() = default;

    // Whether a flashlight can be spawned at all (a unit with a template, a place to put it),
    // asked before the money is taken.
    virtual bool CanSpawnFlashlight() const = 0;
    virtual void SpawnFlashlight() = 0;
};

}  // namespace game
