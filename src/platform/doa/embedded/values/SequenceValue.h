#pragma once

// A sequence that cycles counts on from START WITH by its step without end; the
// value it gives for a count starts again at MINVALUE once the count has passed
// MAXVALUE (and at MAXVALUE past MINVALUE for a descending one). Reservations,
// savepoints and the file deal in counts, which never repeat; only nextval and the
// dictionary see values.
struct SequenceCycle {
  long long start = 1;
  long long increment = 1;
  long long minValue = 1;
  long long maxValue = 1;
};

// How many values one cycle holds (MINVALUE to MAXVALUE by the step).
long long ValuesInCycle(const SequenceCycle& cycle);
// The value of the sequence for `count`.
long long CycledValue(long long count, const SequenceCycle& cycle);
