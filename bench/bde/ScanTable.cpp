#include "ScanTable.h"

#include "platform/bde/DbfFile.h"

#include <cstring>

ScanResult ScanTable(const std::filesystem::path& path) {
  const DbfFile table(path, TUnmarkedText::Windows1251);
  ScanResult result;
  std::vector<DbfValue> values;
  for (uint32_t r = 0; r < table.RecordCount(); ++r) {
    if (table.IsDeleted(r)) continue;
    ++result.records;
    table.ReadRecord(r, values);
    for (const DbfValue& value : values) {
      ++result.values;
      switch (value.kind) {
        case DbfValue::Kind::Text: result.checksum += value.text.size(); break;
        case DbfValue::Kind::Integer: result.checksum += static_cast<uint64_t>(value.integer); break;
        case DbfValue::Kind::Boolean: result.checksum += value.boolean ? 1 : 0; break;
        case DbfValue::Kind::Null: break;
        default: {
          uint64_t bits = 0;
          std::memcpy(&bits, &value.number, sizeof bits);
          result.checksum += bits;
        }
      }
    }
  }
  return result;
}
