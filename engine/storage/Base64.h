#pragma once

#include <string>
#include <string_view>

namespace engine::storage {

// RFC 4648 standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(std::string_view bytes);

// Strict: the length must be a multiple of four, only the alphabet is allowed, padding only
// as the last one or two characters, and the bits the padding drops must be zero (so every
// byte string has exactly one accepted text). On failure `out` is left unchanged.
bool Base64Decode(std::string_view text, std::string& out);

}  // namespace engine::storage
