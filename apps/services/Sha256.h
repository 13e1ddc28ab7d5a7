#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace services {

// SHA-256 (FIPS 180-4). The server keeps only digests of device credentials and session tokens,
// so that its database and memory never hold them in the clear; both are long random strings, so
// a plain digest (no slow password hash) is enough.
std::array<uint8_t, 32> Sha256(std::string_view data);
std::string Sha256Hex(std::string_view data);

// Compares without stopping at the first difference, so that timing tells nothing of a key.
bool ConstantTimeEquals(const uint8_t* a, const uint8_t* b, size_t size);

}  // namespace services
