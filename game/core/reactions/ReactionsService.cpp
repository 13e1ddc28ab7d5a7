/*
 * Turns a reaction asset into a played sound. React looks up a member function by the asset's
 * runtime class, first in a per-asset cache and then in the map filled by the constructor, and
 * calls it. PlaySound picks one entry, by a stored counter or at random, and passes it to the
 * audio service. Failures on the way end in ReportOnce and an early return.
 */
#include "game/core/reactions/ReactionsService.h"

#include <string>

#include "engine/assets/FieldContext.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

namespace {

std::string Describe(const Reaction& reaction) {
    const std::string& name = reaction.GetName();
    return "'" + (name.empty() ? std::string("(unnamed)") : name) + "'";
}

}  // namespace

ReactionsService::ReactionsService(std::shared_ptr<AudioService> audioService)
    : _audioService(std::move(audioService)) {
    _reactionsMap.emplace(std::type_index(typeid(ReactionSound)), &ReactionsService::PlaySound);
}

void ReactionsService::React(const Reaction* reaction) { React(engine::Vector3{0.0f, 0.0f, 0.0f}, reaction); }

void ReactionsService::React(const engine::Vector3& position, const Reaction* reaction) {
    if (!reaction) {
        ReportOnce(nullptr, "[ReactionsService] A reaction is missing; nothing plays");
        return;
    }
    const std::type_index type(typeid(*reaction));
    auto cached = _cacheMap.find(reaction);
    // The type comparison catches a new asset of another class living at a freed asset's address;
    // the entry then counts as a miss.
    if (cached != _cacheMap.end() && cached->second.type == type) {
        (this->*cached->second.handler)(position, *reaction);
        return;
    }
    auto handler = _reactionsMap.find(type);
    if (handler == _reactionsMap.end()) {
        ReportOnce(reaction, "[ReactionsService] Invalid reaction type: " + Describe(*reaction) + " is a " +
                                 engine::assets::DemangledTypeName(typeid(*reaction)) + "; nothing plays");
        return;
    }
    // Overwrites rather than emplaces, because a stale entry for this address may exist and
    // emplace would keep it.
    _cacheMap.insert_or_assign(reaction, CachedHandler{type, handler->second});
    (this->*handler->second)(position, *reaction);
}

void ReactionsService::PlaySound(const engine::Vector3& position, const Reaction& reaction) {
    // PlaySound is public and can be called without going through the type lookup, so the class is
    // checked here too.
    const auto* sound = dynamic_cast<const ReactionSound*>(&reaction);
    if (!sound) {
        ReportOnce(&reaction, "[ReactionsService] Invalid reaction type: " + Describe(reaction) +
                                  " is not a sound reaction; nothing plays");
        return;
    }
    const auto& sounds = sound->Sounds();
    if (sounds.empty()) {
        ReportOnce(&reaction, "[ReactionsService] Sound reaction " + Describe(reaction) +
                                  " has no sounds; nothing plays");
        return;
    }
    const auto count = static_cast<uint32_t>(sounds.size());
    uint32_t index = 0;
    if (sound->GetOrderType() == OrderType::Ordered) {
        uint32_t& counter = _soundCounters[sound];
        // Taken modulo the count at every play, so the index is always in range.
        index = counter % count;
        // With three sounds the plays go 0, 1, 2, 0. The counter moves on before the chosen entry
        // is checked, so an empty entry costs one silent play and does not block the ones after
        // it.
        counter = (index + 1) % count;
    } else {
        index = static_cast<uint32_t>(engine::Random::Current().Range(0, static_cast<int32_t>(count)));
        // Keeps the index in range even if the draw returns the upper bound itself.
        if (index >= count) index = count - 1;
    }
    const SoundData* data = sounds[index].Get();
    if (!data) {
        ReportOnce(&reaction, "[ReactionsService] Sound reaction " + Describe(reaction) +
                                  " has no sound at " + std::to_string(index) + "; nothing plays");
        return;
    }
    if (_audioService) _audioService->Play(position, *data, sound->GetSoundType());
}

void ReactionsService::ReportOnce(const Reaction* reaction, const std::string& message) {
    // insert reports true only for a pointer not seen before. Null is a key like the others, so
    // all missing reactions share a single log line, and an asset that fails in a second way stays
    // quiet.
    if (_reported.insert(reaction).second) engine::Log::Error(message);
}

}  // namespace game
