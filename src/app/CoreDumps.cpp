#include "CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void DisableCoreDumps() {
  // Not dumpable also keeps other processes of the user from reading its memory.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}
