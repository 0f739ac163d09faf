#pragma once

#include "import/cNeltMarvaRunner.h"

// The program's kinds of import data object for the runner: TMarvaDepartment
// for export kinds 1 and 2, TMarvaPupil for 1 and 3.
TMarvaDataKinds DefaultMarvaDataKinds();
