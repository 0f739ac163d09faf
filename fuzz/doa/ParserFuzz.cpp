#include "platform/doa/embedded/OraErrors.h"
#include "platform/doa/embedded/language/Parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any text either parses or fails with a server error ("ORA-..."); anything else
// (a crash, a hang, another exception) is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    ParseStatement(text);
  } catch (const EOracleError& e) {
    if (OraCodeOf(e.what()) == 0) std::abort();
  }
  try {
    ParseUnit(text);
  } catch (const EOracleError& e) {
    if (OraCodeOf(e.what()) == 0) std::abort();
  }
  return 0;
}
