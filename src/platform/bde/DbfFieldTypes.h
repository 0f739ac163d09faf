#pragma once

#include "platform/bde/DbfFile.h"
#include "platform/db/Field.h"

#include <string>

// How the engine presents a DBF field as a data set field: C as a string of its
// width, N without decimals as a whole number, N with decimals and F as floats,
// D as a date, T as a date-time, L as a Boolean, M as a memo.
TFieldDef FieldDefOf(const DbfField& field);
// The field type of a DBF type letter with its width and decimals.
TFieldDef FieldDefOf(const std::string& name, char type, int width, int decimals);
