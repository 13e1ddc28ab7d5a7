#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// Asset files are read and written with insertion-ordered objects, so a dump or a saved
// record lists fields in declaration order.
using Json = nlohmann::ordered_json;

}  // namespace engine
