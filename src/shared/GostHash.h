#pragma once

#include <array>
#include <cstdint>
#include <span>

// GOST R 34.11-94 (the same function as GOST 34.311-95) with the substitution
// boxes of the standard's test parameter set and a zero starting hash value.
using TGostDigest = std::array<uint8_t, 32>;

TGostDigest GostR341194(std::span<const uint8_t> data);

// Runs libgcrypt's once-only initialisation. GostR341194 does so itself; a thread
// that starts others which hash calls this first, as libgcrypt asks.
void InitialiseGostHash();
