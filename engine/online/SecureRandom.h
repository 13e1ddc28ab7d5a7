#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::online {

// Bytes from the system's secure random source (getrandom). Throws IOException when the source
// fails: secrets are never made from a weaker one.
std::vector<uint8_t> SecureRandomBytes(size_t count);
// `bytes` random bytes in URL-safe Base64 without padding (tokens, credentials).
std::string SecureRandomToken(size_t bytes);
// `length` characters drawn uniformly from `alphabet` (at most 256 characters), without bias.
std::string SecureRandomString(size_t length, std::string_view alphabet);

}  // namespace engine::online
