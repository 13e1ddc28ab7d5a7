#pragma once

#include <initializer_list>
#include <string>

#include "game/core/localization/Ln.h"

namespace game {

// The text of a key, for catalogue entries and views that hold a WordIDs.
inline std::string Translation(WordIDs id) { return Ln::Get(id); }
inline std::string Translation(WordIDs id, std::initializer_list<engine::TextArg> parameters) {
    return Ln::Get(id, parameters);
}

}  // namespace game
