#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/AssetRef.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "game/core/audio/AudioService.h"
#include "game/core/reactions/Reaction.h"
#include "game/core/reactions/ReactionSound.h"

namespace game {

// Plays a reaction at a world position by handing it to the handler of its kind (one kind
// today: ReactionSound, played through the audio service). One per game scope; the ordered
// counters and the handler cache last as long as the scene.
//
// Reactions are played from physics callbacks (footsteps, landings), so a reaction that
// cannot play never throws: a missing reaction, a kind without a handler ("Invalid reaction
// type") or a sound reaction without sounds is logged, once per asset, and plays nothing.
class ReactionsService {
public:
    using Inject = engine::di::Inject<AudioService>;

    explicit ReactionsService(std::shared_ptr<AudioService> audioService);

    void React(const engine::Vector3& position, const Reaction* reaction);
    // At the origin: sounds that are not placed in the world (panels, terminal, alarms).
    void React(const Reaction* reaction);

    void React(const engine::Vector3& position, const Reaction& reaction) { React(position, &reaction); }
    void React(const Reaction& reaction) { React(&reaction); }
    // The same for a reaction field of a data asset (none plays nothing).
    template <class T>
    void React(const engine::Vector3& position, const engine::AssetRef<T>& reaction) {
        React(position, static_cast<const Reaction*>(reaction.Get()));
    }
    template <class T>
    void React(const engine::AssetRef<T>& reaction) {
        React(static_cast<const Reaction*>(reaction.Get()));
    }

    // The handler of ReactionSound.
    void PlaySound(const engine::Vector3& position, const Reaction& reaction);

private:
    using Handler = void (ReactionsService::*)(const engine::Vector3&, const Reaction&);
    struct CachedHandler {
        std::type_index type;
        Handler handler;
    };

    // Logs `message` the first time `reaction` fails; later failures of the asset stay quiet,
    // so a broken footstep does not fill the log every step.
    void ReportOnce(const Reaction* reaction, const std::string& message);

    std::unordered_map<std::type_index, Handler> _reactionsMap;
    // Keyed by asset; the class is kept to check that the address still holds that asset.
    std::unordered_map<const Reaction*, CachedHandler> _cacheMap;
    std::unordered_map<const ReactionSound*, uint32_t> _soundCounters;
    std::unordered_set<const Reaction*> _reported;
    std::shared_ptr<AudioService> _audioService;
};

}  // namespace game
