// Any text given as a filter is either parsed and evaluated or refused with a
// database or conversion error; nothing else may happen. The same text is also
// scanned for statement variables.

#include "core/Errors.h"
#include "platform/db/DataSet.h"
#include "platform/db/FilterExpression.h"
#include "platform/doa/SqlVariables.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class FuzzDataSet : public TDataSet {
 protected:
  void InternalOpen() override {
    Fields().Add({"ID", TFieldType::ftInteger, 0, false});
    Fields().Add({"NAME", TFieldType::ftString, 10, false});
    Fields().Add({"OPENED", TFieldType::ftDate, 0, false});
    LoadRecord({Variant(1), Variant("a'b"), Variant::Null()});
    LoadRecord({Variant(2), Variant::Null(), Variant::FromDateTime(40000)});
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static FuzzDataSet dataSet;
  if (!dataSet.Active()) dataSet.Open();
  ScanSqlVariables(text);
  try {
    dataSet.SetFiltered(false);
    dataSet.SetFilter(text);
    dataSet.SetFiltered(true);
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    }
  } catch (const EDatabaseError&) {
  } catch (const EConvertError&) {
  }
  return 0;
}
