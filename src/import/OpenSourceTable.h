#pragma once

#include "platform/bde/Table.h"

#include <memory>
#include <string>

// The table opener of the runner's unit: a new, closed FoxPro table for an
// existing file (found without regard to letter case), with DatabaseName the
// folder part of the file name, trailing separator kept, and TableName the bare
// file name without its last extension. For a missing file it tells the user
// "Не існує таблиця - " + the file name and gives none.
std::unique_ptr<TTable> OpenSourceTable(const std::string& fileName);
