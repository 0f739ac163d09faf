#include "import/LocateFilters.h"

#include "core/Format.h"
#include "core/Text.h"

namespace {

// A number as the filter reads it; a text that is no number fails here rather
// than becoming part of the expression.
std::string FilterNumber(const Variant& value) {
  return value.IsNumeric() ? value.AsText() : std::to_string(value.AsInteger());
}

}  // namespace

std::string QuotedFilterLiteral(std::string_view value) {
  std::string literal = "'";
  for (const char c : value) {
    if (c == '\'') literal.push_back('\'');
    literal.push_back(c);
  }
  literal.push_back('\'');
  return literal;
}

std::string ClassCodeOfSource(const Variant& code) { return UpperAscii(Trim(code.AsText())); }

std::string DepartmentLocateFilter(const std::string& letter, const Variant& studyYearId, const Variant& parallelId,
                                   int32_t schoolId) {
  return Format("(alpha = %s) and (study_year_id = %s) and (parallel_id = %s) \r\n and (school_id = %d)",
                {QuotedFilterLiteral(letter), FilterNumber(studyYearId), FilterNumber(parallelId), schoolId});
}

const char* const kPupilCardNumberParam = "CARD_NUMBER";

const std::string& PupilLocateFilter() {
  static const std::string kFilter = std::string("ANKETA_CODE = :") + kPupilCardNumberParam;
  return kFilter;
}

Variant PupilCardNumber(const Variant& tabn) { return Variant(Trim(tabn.AsText())); }
