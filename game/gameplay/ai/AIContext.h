#pragma once

#include <memory>
#include <vector>

#include "engine/math/Types.h"
#include "game/core/utils/OrderedMap.h"

namespace game {

class PlayerPresenter;
class UnitView;

// The agents' shared view of the registered players.
class AIContext {
public:
    using Players = OrderedMap<const UnitView*, std::shared_ptr<PlayerPresenter>>;

    // Reads the very map the AI system keeps, so it always holds the registered players.
    explicit AIContext(const Players& players) : _players(players) {}

    // The registered players within searchDistance of position (bound included), in
    // registration order. The list is the context's own buffer, reused by the next call, so a
    // frame of queries allocates nothing; copy it to keep it.
    const std::vector<UnitView*>& GetTargets(const engine::Vector3& position, float searchDistance);
    // The nearest registered player, the one met last among equals; null when there is none.
    UnitView* GetClosestTarget(const engine::Vector3& position) const;
    // A registered player whose health is above its minimum. Monsters, destroyed units and
    // strangers are not alive.
    bool IsAlive(const UnitView* unit) const;

private:
    const Players& _players;
    std::vector<UnitView*> _buffer;
};

}  // namespace game
