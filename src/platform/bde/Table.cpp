#include "platform/bde/Table.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "platform/bde/DbfFieldTypes.h"
#include "platform/bde/DbfFile.h"
#include "platform/bde/EngineErrors.h"
#include "platform/bde/FolderFiles.h"
#include "platform/bde/SourceValueError.h"

#include <cmath>

#include <optional>

std::filesystem::path TableFile(const std::filesystem::path& folder, const std::string& tableName) {
  const std::string fileName =
      SameText(std::filesystem::path(tableName).extension().string(), ".dbf") ? tableName : tableName + ".dbf";
  if (auto found = FindFileNoCase(folder, fileName)) return *found;
  ThrowEngineError(kErrTableMissing, folder / fileName, "таблиця не існує");
}

void TTable::CheckInactive(const char* property) const {
  if (Active()) throw EDatabaseError(std::string("Неможливо змінити ") + property + " відкритої таблиці " + tableName_);
}

void TTable::SetTableType(TTableType type) {
  CheckInactive("TableType");
  tableType_ = type;
}

void TTable::SetDatabaseName(const std::string& name) {
  CheckInactive("DatabaseName");
  databaseName_ = name;
}

void TTable::SetTableName(const std::string& name) {
  CheckInactive("TableName");
  tableName_ = name;
}

namespace {

// A whole-number field holds what its type holds: a number with a fraction, or one
// beyond 64 bits, is not rounded or cut on the way in but refused.
bool FitsWholeNumberField(const DbfValue& value) {
  if (value.kind != DbfValue::Kind::Float) return true;
  return std::isfinite(value.number) && value.number == std::trunc(value.number) && std::fabs(value.number) < 9.2e18;
}

}  // namespace

void TTable::InternalOpen() {
  const TSourceLocation location = ResolveDatabaseName(databaseName_);
  filePath_ = TableFile(location.folder, tableName_);
  const DbfFile file(filePath_, location.unmarkedText);
  std::vector<size_t> wholeNumberFields;
  for (const DbfField& field : file.Fields()) {
    const TField& added = Fields().Add(FieldDefOf(field));
    if (IsIntegerFieldType(added.DataType())) wholeNumberFields.push_back(static_cast<size_t>(added.Index()));
  }
  // A value whose bytes are those of the record loaded before is that record's
  // value: a column that repeats down the table is decoded once per change.
  const size_t fieldCount = file.Fields().size();
  std::vector<DbfValue> decoded;
  std::vector<uint8_t> repeated(fieldCount, 0);
  std::optional<uint32_t> previous;
  // Room for every record, so that a large table is not moved as it is loaded.
  ReserveRecords(file.RecordCount());
  for (uint32_t record = 0; record < file.RecordCount(); ++record) {
    if (file.IsDeleted(record)) continue;
    const std::vector<Variant>* held = nullptr;
    if (previous) {
      held = &LastLoadedValues();
      file.ReadChanges(record, *previous, decoded, repeated);
    } else {
      file.ReadRecord(record, decoded);
    }
    for (size_t field : wholeNumberFields)
      if (repeated[field] == 0 && !FitsWholeNumberField(decoded[field]))
        throw EDBEngineError(kErrCorruptTable,
                             SourceValueMessage(filePath_, std::to_string(record + 1), file.Fields()[field].name,
                                                file.StoredText(record, field), "це не ціле число"));
    std::vector<Variant> values;
    values.reserve(fieldCount);
    for (size_t field = 0; field < fieldCount; ++field)
      values.push_back(repeated[field] != 0 ? (*held)[field] : decoded[field].ToVariant());
    LoadRecord(std::move(values), std::to_string(record + 1));
    previous = record;
  }
}
