#include "platform/doa/embedded/values/SequenceValue.h"

long long ValuesInCycle(const SequenceCycle& c) {
  const long long step = c.increment > 0 ? c.increment : -c.increment;
  return (c.maxValue - c.minValue) / step + 1;
}

long long CycledValue(long long count, const SequenceCycle& c) {
  const long long step = c.increment > 0 ? c.increment : -c.increment;
  if (c.increment > 0) {
    if (count <= c.maxValue) return count;
    // The last value of the first run, from START WITH up to MAXVALUE.
    const long long last = c.start + (c.maxValue - c.start) / step * step;
    return c.minValue + ((count - last) / step - 1) % ValuesInCycle(c) * step;
  }
  if (count >= c.minValue) return count;
  const long long last = c.start - (c.start - c.minValue) / step * step;
  return c.maxValue - ((last - count) / step - 1) % ValuesInCycle(c) * step;
}
