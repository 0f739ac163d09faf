#pragma once

#include <string>

class TField;

// The text a report or a notes line shows for a source field: a date in the short
// date format, anything else as the field gives its text; "" for an empty field.
std::string SourceFieldText(const TField& field);
