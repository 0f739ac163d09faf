#pragma once

#include "platform/doa/embedded/catalog/SequenceCache.h"
#include "platform/doa/embedded/language/Ast.h"

#include <optional>

// A sequence as CREATE SEQUENCE defines it.
struct SequenceDefinition {
  long long start = 1;
  long long increment = 1;
  // The limits nextval may not pass (ORA-08004) as given; both are set for a sequence that cycles.
  std::optional<long long> minValue, maxValue;
  bool cycles = false;
  long long cache = SequenceStore::kDefaultCache;  // the values a reservation takes (1: NOCACHE)
};

// The sequence `stmt` creates, its options checked as the server checks them (ORA-04002 to ORA-04015).
SequenceDefinition DefineSequence(const Statement& stmt);
