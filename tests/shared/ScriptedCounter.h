#pragma once

#include "shared/RandomCore.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Counter readings the tests can predict: reading number i, spread over both halves.
inline uint64_t Reading(uint64_t i) { return (0x9E3779B97F4A7C15ull * (i + 1)) ^ (i << 40); }

// Hands out Reading(0), Reading(1), ... and counts them; the count may be read
// from another thread than the one that reads the counter.
struct TScriptedCounter {
  std::shared_ptr<std::atomic<uint64_t>> taken = std::make_shared<std::atomic<uint64_t>>(0);
  TRandomCore::TCounter Source() const {
    return [taken = taken] { return Reading((*taken)++); };
  }
  uint64_t Taken() const { return *taken; }
};
