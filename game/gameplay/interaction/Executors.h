#pragma once

#include <map>
#include <memory>

#include "game/characters/player/IPlayerFacade.h"
#include "game/core/units/UnitFlags.h"
#include "game/core/units/UnitRegisters.h"
#include "game/gameplay/interaction/IDoorToggle.h"
#include "game/gameplay/interaction/IExecutor.h"
#include "game/gameplay/market/IMarketFeature.h"
#include "game/gameplay/station/IStationFeature.h"
#include "game/gameplay/terminal/TerminalFeature.h"

// The executors of the Interact press, one per kind of unit. Each ends silently when what it
// needs is missing: no local player or inventory yet, a view its register does not hold, a
// feature the scene does not have.
namespace game {

// Picks an item up into the local player's hands.
class ItemInteraction final : public IExecutor {
public:
    ItemInteraction(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<ItemRegister> items);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<ItemRegister> _items;
};

// Runs the executor of the interactable's subcategory; others (a ladder, which the climbing
// state handles) do nothing here.
class InteractableInteraction final : public IExecutor {
public:
    InteractableInteraction(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<IMarketFeature> market,
                            std::shared_ptr<IStationFeature> station,
                            std::shared_ptr<TerminalFeature> terminal,
                            std::shared_ptr<InteractableRegister> interactables,
                            std::shared_ptr<IDoorToggle> doorToggle);
    void Execute(UnitView& view) override;

private:
    std::map<SubcategoryFlag, std::unique_ptr<IExecutor>> _interactions;
};

class OxygenChargerInteraction final : public IExecutor {
public:
    explicit OxygenChargerInteraction(std::shared_ptr<IPlayerFacade> player);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<IPlayerFacade> _player;
};

// Charges the item in the hands.
class EnergyChargerInteraction final : public IExecutor {
public:
    explicit EnergyChargerInteraction(std::shared_ptr<IPlayerFacade> player);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<IPlayerFacade> _player;
};

class MarketSellInteraction final : public IExecutor {
public:
    explicit MarketSellInteraction(std::shared_ptr<IMarketFeature> market);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<IMarketFeature> _market;
};

class DoorInteraction final : public IExecutor {
public:
    explicit DoorInteraction(std::shared_ptr<IDoorToggle> doorToggle);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<IDoorToggle> _doorToggle;
};

// Moves the local player into or out of the dungeon.
class EntranceInteraction final : public IExecutor {
public:
    EntranceInteraction(std::shared_ptr<IPlayerFacade> player,
                        std::shared_ptr<InteractableRegister> interactables);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<InteractableRegister> _interactables;
};

class StationOpenInteraction final : public IExecutor {
public:
    explicit StationOpenInteraction(std::shared_ptr<IStationFeature> station);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<IStationFeature> _station;
};

class StationCloseInteraction final : public IExecutor {
public:
    explicit StationCloseInteraction(std::shared_ptr<IStationFeature> station);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<IStationFeature> _station;
};

// Opens the terminal's screens.
class TerminalInteraction final : public IExecutor {
public:
    explicit TerminalInteraction(std::shared_ptr<TerminalFeature> terminal);
    void Execute(UnitView& view) override;

private:
    std::shared_ptr<TerminalFeature> _terminal;
};

}  // namespace game
