#include "platform/doa/embedded/catalog/SequenceDefinition.h"

#include "platform/doa/embedded/OraErrors.h"
#include "platform/doa/embedded/values/SequenceValue.h"

#include <limits>

SequenceDefinition DefineSequence(const Statement& stmt) {
  SequenceDefinition d;
  d.increment = stmt.incrementBy;
  if (d.increment == 0) ThrowOra(4002, "INCREMENT must be a non-zero integer");
  if (stmt.cache) {
    if (*stmt.cache == 1 || *stmt.cache < 0) ThrowOra(4010, "the number of values to CACHE must be greater than 1");
    d.cache = *stmt.cache == 0 ? 1 : *stmt.cache;
  }
  // Without limits an ascending sequence runs from 1 up, a descending one from -1 down.
  const bool up = d.increment > 0;
  const long long minValue = stmt.minValue.value_or(up ? 1 : std::numeric_limits<long long>::min());
  const long long maxValue = stmt.maxValue.value_or(up ? std::numeric_limits<long long>::max() : -1);
  if (minValue >= maxValue) ThrowOra(4004, "MINVALUE must be less than MAXVALUE");
  d.start = stmt.startWith.value_or(up ? minValue : maxValue);
  if (d.start < minValue) ThrowOra(4006, "START WITH cannot be less than MINVALUE");
  if (d.start > maxValue) ThrowOra(4008, "START WITH cannot be more than MAXVALUE");
  d.minValue = stmt.minValue;
  d.maxValue = stmt.maxValue;
  if (stmt.cycle) {
    if (up && !stmt.maxValue) ThrowOra(4015, "ascending sequences that CYCLE must specify MAXVALUE");
    if (!up && !stmt.minValue) ThrowOra(4014, "descending sequences that CYCLE must specify MINVALUE");
    d.cycles = true;
    d.minValue = minValue;
    d.maxValue = maxValue;
    // A reservation may not reach round to its own first value.
    const long long step = up ? d.increment : -d.increment;
    if (d.cache > (maxValue - minValue + step - 1) / step)
      ThrowOra(4013, "number to CACHE must be less than one cycle");
  }
  return d;
}
