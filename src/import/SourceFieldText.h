#pragma once

#include <string>

class TField;

// The text a report or a notes line shows for a source field: a date in the short
// date format, anything else as the field gives its text; "" for an empty field.
std::string SourceFieldText(const TField& field);
// The same text added to the end of `out`, without a copy of its own.
void AppendSourceFieldText(std::string& out, const TField& field);
