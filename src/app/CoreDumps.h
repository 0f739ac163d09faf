#pragma once

// Keeps this process out of core dumps for its whole life: a dump would hold the
// password and the pupils' data. Both programs call it first thing.
void DisableCoreDumps();
