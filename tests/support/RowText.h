#pragma once

#include "core/Variant.h"

#include <string>
#include <vector>

// Rows of a select as text for comparisons: cells joined by "|", nulls as "<null>".
std::vector<std::string> JoinedRows(const std::vector<std::vector<Variant>>& rows);
