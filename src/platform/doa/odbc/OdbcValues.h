#pragma once

#include "core/Variant.h"

#include <sqlext.h>

#include <string_view>

// A number the driver hands over as text: a whole number that fits 64 bits is an
// Integer when the column has no decimal places, anything else a Float. The
// decimal separator may be "." or "," (a client's national settings), and the
// program's own locale plays no part. A text that is no number stays text.
Variant NumberFromText(std::string_view text, int scale);

SQL_TIMESTAMP_STRUCT TimestampOf(TDateTime value);
// EConvertError for a date that does not exist.
TDateTime DateTimeOf(const SQL_TIMESTAMP_STRUCT& timestamp);
