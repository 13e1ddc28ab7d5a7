#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfaceMaterial.h"
#include "game/core/reactions/SurfaceMaterialReaction.h"
#include "game/core/reactions/SurfacesServiceData.h"

namespace engine {
class GameObject;
namespace physics {
class Collider;
}
}  // namespace engine

namespace game {

// Chooses the reaction of a contact between two surfaces (what touches, the initiator, and
// what is touched, the receiver) from the surface table and plays it. One per game scope.
//
// Every lookup by material, layer or tag follows one rule: an initiator without any entry of
// that kind falls back to its default when asked to; an initiator that has entries of that
// kind, but none for this receiver, plays nothing. Each TryReact answers whether a reaction
// was played.
//
// Problems of the table are reported once, when the service is built: an empty entry or an
// entry without a reaction is skipped; two entries under one key keep the first.
class SurfacesService {
public:
    using Inject = engine::di::Inject<ReactionsService, SurfacesServiceData>;

    SurfacesService(std::shared_ptr<ReactionsService> reactions, std::shared_ptr<SurfacesServiceData> data);

    bool TryReact(const engine::Vector3& position, SurfaceMaterial initiator, SurfaceMaterial receiver,
                  bool useDefault);
    // By the receiver's layer number (taken modulo 32).
    bool TryReact(const engine::Vector3& position, SurfaceMaterial initiator, int32_t receiverLayer,
                  bool useDefault);
    bool TryReact(const engine::Vector3& position, SurfaceMaterial initiator, const std::string& receiverTag,
                  bool useDefault);
    // The object form on the collider's object.
    bool TryReact(const engine::Vector3& position, SurfaceMaterial initiator,
                  const engine::physics::Collider& receiver, bool useDefault);
    // By the object's layer, then its tag, then its SurfaceView's material, then the default.
    bool TryReact(const engine::Vector3& position, SurfaceMaterial initiator,
                  const engine::GameObject& receiver, bool useDefault);
    bool TryDefaultReaction(const engine::Vector3& position, SurfaceMaterial initiator);
    void React(const engine::Vector3& position, const SurfaceMaterialReaction& reaction);

private:
    using Entry = std::shared_ptr<SurfaceMaterialReaction>;
    template <class Key>
    using Table = std::map<SurfaceMaterial, std::map<Key, Entry, std::less<>>>;

    template <class Key>
    bool Lookup(const Table<Key>& table, const engine::Vector3& position, SurfaceMaterial initiator,
                const Key& key, bool useDefault);
    template <class Key>
    void Add(Table<Key>& table, const char* kind, const Key& key, const Entry& entry, bool warnDuplicate);

    std::shared_ptr<ReactionsService> _reactions;
    Table<SurfaceMaterial> _materialReactions;
    Table<engine::physics::LayerMask> _layerReactions;
    Table<std::string> _tagReactions;
    std::map<SurfaceMaterial, Entry> _defaultReactions;
};

}  // namespace game
