#include "platform/doa/odbcdriver/DriverDiagnostics.h"

#include <utility>

namespace {

struct TOraState {
  int first, last;
  const char* sqlState;
};

// The ORA- codes a client program reacts to, with the SQLSTATE classes ODBC gives
// their conditions; every other code is a general error.
constexpr TOraState kOraStates[] = {
    {1, 1, "23000"},          // unique constraint violated
    {54, 54, "HYT00"},        // resource busy: the wait for another writer ran out
    {900, 903, "42000"},      // invalid SQL statement, table or column name
    {904, 904, "42S22"},      // invalid identifier
    {905, 941, "42000"},      // syntax errors
    {942, 942, "42S02"},      // table or view does not exist
    {943, 954, "42000"},      //
    {955, 955, "42S01"},      // name is already used by an existing object
    {956, 999, "42000"},      //
    {1005, 1005, "28000"},    // null password given
    {1008, 1008, "07002"},    // not all variables bound
    {1013, 1013, "HY008"},    // user requested cancel
    {1017, 1017, "28000"},    // invalid username/password
    {1031, 1031, "42000"},    // insufficient privileges
    {1400, 1400, "23000"},    // cannot insert NULL
    {1401, 1401, "22001"},    // inserted value too large for column
    {1407, 1407, "23000"},    // cannot update to NULL
    {1438, 1438, "22003"},    // value larger than specified precision
    {1476, 1476, "22012"},    // divisor is equal to zero
    {1722, 1722, "22018"},    // invalid number
    {1830, 1830, "22007"},    // date format picture ends before converting entire input string
    {1839, 1847, "22008"},    // date fields out of range
    {1858, 1858, "22007"},    // a non-numeric character was found where a numeric was expected
    {1861, 1861, "22007"},    // literal does not match format string
    {2290, 2299, "23000"},    // check, referential and other integrity constraints
    {12154, 12154, "08001"},  // could not resolve the connect identifier (no such file)
    {12899, 12899, "22001"},  // value too large for column
};

}  // namespace

EOdbcFailure::EOdbcFailure(std::string sqlState, const std::string& text)
    : std::runtime_error(DriverMessage(text)), sqlState_(std::move(sqlState)) {}

std::string SqlStateOfOra(int code) {
  for (const TOraState& state : kOraStates)
    if (code >= state.first && code <= state.last) return state.sqlState;
  return "HY000";
}

std::string DriverMessage(const std::string& text) { return "[NELT3][Marva ODBC]" + text; }
