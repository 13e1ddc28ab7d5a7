/*
 * Indexes the surface table once, at construction, into nested maps: initiator first, then
 * receiver material, layer mask or tag, with a separate map of defaults. The TryReact overloads
 * turn their argument into a key and go through Lookup, which plays the entry it finds through the
 * reactions service. The object form chains those lookups from layer to tag to material and tries
 * the default last. Keys are copied at construction, so later changes to an entry's initiator or
 * receiver fields do not move it, while its reaction is read at each play.
 */
#include "game/core/reactions/SurfacesService.h"

#include <bit>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/reactions/SurfaceView.h"

namespace game {

namespace {

std::string MaterialText(SurfaceMaterial material) { return std::to_string(static_cast<int32_t>(material)); }

// One overload per key type, so the Add template can word its warning for whichever table it
// fills.
std::string KeyText(SurfaceMaterial key) { return "material " + MaterialText(key); }
std::string KeyText(engine::physics::LayerMask key) { return "layer mask " + std::to_string(key); }
std::string KeyText(const std::string& key) { return "tag '" + key + "'"; }

std::string EntryName(const SurfaceMaterialReaction& entry) {
    return entry.GetName().empty() ? std::string("(unnamed)") : entry.GetName();
}

}  // namespace

SurfacesService::SurfacesService(std::shared_ptr<ReactionsService> reactions,
                                 std::shared_ptr<SurfacesServiceData> data)
    : _reactions(std::move(reactions)) {
    // The maps stay empty in this case, so every TryReact answers false.
    if (!data) {
        engine::Log::Error("[SurfacesService] No SurfacesServiceData: no surface reacts");
        return;
    }
    // Shared by both lists. The index is the position in the list, which is the only way to point
    // at an empty entry, since it has no name to report.
    const auto usable = [](const engine::AssetRef<SurfaceMaterialReaction>& ref, const char* list,
                           size_t index) {
        if (!ref.asset) {
            engine::Log::Warning(std::string("[SurfacesService] ") + list + " entry " +
                                 std::to_string(index) + " is empty; it is skipped");
            return false;
        }
        if (!ref->GetReaction()) {
            engine::Log::Warning("[SurfacesService] " + EntryName(*ref) + " has no reaction; it is skipped");
            return false;
        }
        return true;
    };
    for (size_t i = 0; i < data->defaultReactions.size(); ++i) {
        const auto& ref = data->defaultReactions[i];
        if (!usable(ref, "Default reactions", i)) continue;
        // emplace leaves an existing default in place, so list order decides which one wins. The
        // map shares ownership of the entry and does not need the table asset afterwards.
        if (!_defaultReactions.emplace(ref->InitiatorMaterial(), ref.asset).second)
            engine::Log::Warning("[SurfacesService] " + EntryName(*ref) + ": initiator " +
                                 MaterialText(ref->InitiatorMaterial()) +
                                 " has a default reaction already; the first is used");
    }
    for (size_t i = 0; i < data->reactions.size(); ++i) {
        const auto& ref = data->reactions[i];
        if (!usable(ref, "Reactions", i)) continue;
        // Material, tag and layer are tested independently, so one entry that fills in several of
        // them is found through each. None is never stored as a key, so a receiver of material
        // None matches nothing here.
        if (ref->ReceiverMaterial() != SurfaceMaterial::None)
            Add(_materialReactions, "material", ref->ReceiverMaterial(), ref.asset, true);
        if (!ref->ReceiverTag().empty()) Add(_tagReactions, "tag", ref->ReceiverTag(), ref.asset, true);
        // Every entry joins the layer table; one that names no layer sits under 0, which no
        // layer produces, so which of those entries holds it does not matter.
        const engine::physics::LayerMask layer = ref->ReceiverLayer();
        // Lookups use a mask with exactly one bit set. A mask of 6, layers 1 and 2 together,
        // equals neither 2 nor 4, so the entry is stored but not found by layer.
        if (std::popcount(layer) > 1)
            engine::Log::Warning("[SurfacesService] " + EntryName(*ref) + ": receiver layer mask " +
                                 std::to_string(layer) + " names several layers and matches none");
        // The duplicate warning is off for mask 0, because many entries without a layer share that
        // key by design.
        Add(_layerReactions, "layer", layer, ref.asset, layer != 0);
    }
}

template <class Key>
void SurfacesService::Add(Table<Key>& table, const char* kind, const Key& key, const Entry& entry,
                          bool warnDuplicate) {
    // Creates the initiator's inner map on first use. Its mere presence matters to Lookup, which
    // falls back to the default only when the initiator has no inner map in that table.
    auto& inner = table[entry->InitiatorMaterial()];
    // On a duplicate, existing points at the entry that was there first, which lets the warning
    // name both.
    const auto [existing, added] = inner.emplace(key, entry);
    if (!added && warnDuplicate)
        engine::Log::Warning("[SurfacesService] " + EntryName(*entry) + ": initiator " +
                             MaterialText(entry->InitiatorMaterial()) + " has a " + kind + " entry for " +
                             KeyText(key) + " already (" + EntryName(*existing->second) +
                             "); the first is used");
}

template <class Key>
bool SurfacesService::Lookup(const Table<Key>& table, const engine::Vector3& position,
                             SurfaceMaterial initiator, const Key& key, bool useDefault) {
    const auto inner = table.find(initiator);
    // The fallback belongs to this branch alone; a known initiator with an unknown key answers
    // false even when useDefault is set.
    if (inner == table.end()) return useDefault && TryDefaultReaction(position, initiator);
    const auto entry = inner->second.find(key);
    if (entry == inner->second.end()) return false;
    React(position, *entry->second);
    return true;
}

bool SurfacesService::TryReact(const engine::Vector3& position, SurfaceMaterial initiator,
                               SurfaceMaterial receiver, bool useDefault) {
    return Lookup(_materialReactions, position, initiator, receiver, useDefault);
}

bool SurfacesService::TryReact(const engine::Vector3& position, SurfaceMaterial initiator,
                               int32_t receiverLayer, bool useDefault) {
    // Layer 3 gives mask 8, and layer 33 wraps to 1 and gives mask 2. The conversion to unsigned
    // comes before the wrap, so -1 becomes 31 and the shift count stays within 0 to 31.
    const engine::physics::LayerMask key = engine::physics::LayerMask{1}
                                           << (static_cast<uint32_t>(receiverLayer) & 31u);
    return Lookup(_layerReactions, position, initiator, key, useDefault);
}

bool SurfacesService::TryReact(const engine::Vector3& position, SurfaceMaterial initiator,
                               const std::string& receiverTag, bool useDefault) {
    return Lookup(_tagReactions, position, initiator, receiverTag, useDefault);
}

bool SurfacesService::TryReact(const engine::Vector3& position, SurfaceMaterial initiator,
                               const engine::physics::Collider& receiver, bool useDefault) {
    return TryReact(position, initiator, receiver.GetGameObject(), useDefault);
}

bool SurfacesService::TryReact(const engine::Vector3& position, SurfaceMaterial initiator,
                               const engine::GameObject& receiver, bool useDefault) {
    // The argument's type selects the table: an integer is a layer, a string a tag, the enum a
    // material. These calls pass false for useDefault because a default played by an early step
    // would return true and hide a more specific tag or material entry.
    if (TryReact(position, initiator, receiver.GetLayer(), false)) return true;
    if (TryReact(position, initiator, receiver.GetTag(), false)) return true;
    if (const auto* surface = receiver.GetComponent<SurfaceView>()) {
        if (TryReact(position, initiator, surface->GetSurfaceMaterial(), false)) return true;
    }
    if (!useDefault) return false;
    return TryDefaultReaction(position, initiator);
}

bool SurfacesService::TryDefaultReaction(const engine::Vector3& position, SurfaceMaterial initiator) {
    const auto entry = _defaultReactions.find(initiator);
    if (entry == _defaultReactions.end()) return false;
    // The answer is true once an entry is found and handed on; whether a sound came out is not
    // reported back.
    React(position, *entry->second);
    return true;
}

void SurfacesService::React(const engine::Vector3& position, const SurfaceMaterialReaction& reaction) {
    if (_reactions) _reactions->React(position, reaction.GetReaction());
}

}  // namespace game
