#pragma once

#include "core/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

// The filter texts with which the data objects find the target rows of a source
// record in their cache. A value from the source reaches a filter only as a
// quoted literal, a number or a parameter's value, so none of its characters is
// read as part of the expression.

// `value` in single quotes, a quote inside doubled.
std::string QuotedFilterLiteral(std::string_view value);

// A class code as the import stores it: the text trimmed, Latin letters upper-cased
// (Cyrillic ones keep their case). Its last character is the class letter.
std::string ClassCodeOfSource(const Variant& code);

// The classes of one letter, study year, parallel and school. The study year and
// the parallel must be numbers (EConvertError otherwise, also for null).
std::string DepartmentLocateFilter(const std::string& letter, const Variant& studyYearId, const Variant& parallelId,
                                   int32_t schoolId);

// The pupils whose card number (ANKETA_CODE) is the filter parameter
// kPupilCardNumberParam, given as PupilCardNumber(tabn): one text for every
// record, parsed once, with the number compared as a whole value.
extern const char* const kPupilCardNumberParam;
const std::string& PupilLocateFilter();
// The card number of personnel number `tabn`: its text, trimmed.
Variant PupilCardNumber(const Variant& tabn);
