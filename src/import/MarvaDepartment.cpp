#include "import/MarvaDepartment.h"

#include "core/Text.h"
#include "data/dataMain.h"
#include "import/LocateFilters.h"
#include "import/MarvaDepartmentStatements.h"
#include "import/SourceChecks.h"
#include "import/SourceValueAssign.h"
#include "platform/bde/Table.h"
#include "shared/RandomGenerator.h"
#include "shared/libDOA.h"

namespace {

constexpr const char* kOwnTable = "klask";

const char* const kFieldMap[] = {
    "PARALLEL_ID=KOD",        "ALPHA=KODKL",
    "DEPARTMENT_NAME=NAIMKL", "DEPARTMENT_SHORT_NAME=KODKL",
    "PUPIL_COUNT=KOLVO",      "EDUCATIONAL_LANGUAGE_ID=JAZ",
    "CABINET_ID=AUDITOR",
};

}  // namespace

TMarvaDepartment::TMarvaDepartment(const TDefFieldsValRec& defFieldsVal) : TAbstractMarvaData(defFieldsVal) {
  CompleteCreation();
}

void TMarvaDepartment::InitSQL() {
  SQL().SetText(DepartmentSelectText());
  SQLInsert.SetText(DepartmentInsertText());
  SQLUpdate.SetText(DepartmentUpdateText());
}

void TMarvaDepartment::InitFieldMap() {
  for (const char* line : kFieldMap) FieldMap().Add(line);
}

void TMarvaDepartment::GetDefaultValue(const std::string& fieldName, Variant& value) {
  const std::string name = UpperAscii(fieldName);
  if (name == "SCHOOL_ID")
    value = Variant(static_cast<int64_t>(DefFieldsVal().SchoolId));
  else if (name == "STUDY_YEAR_ID")
    value = Variant(static_cast<int64_t>(DefFieldsVal().StudyYearId));
  else if (name == "IS_UNDER_SCHOOL")
    value = Variant(static_cast<int64_t>(0));
  else if (name == "STUDY_CLASS_TYPE_ID")
    value = Variant(static_cast<int64_t>(6));
  else if (name == "SPECIALIZATION" || name == "STUDY_PLAN_ID" || name == "ROWID")
    value = Variant(std::string());
}

bool TMarvaDepartment::LocateTarget(TDataSet& source) {
  const std::string letter = LastChar(ClassCodeOfSource(GetSourceValue(&source, "ALPHA")));
  return LocateByFilter(DepartmentLocateFilter(letter, GetSourceValue(&source, "STUDY_YEAR_ID"),
                                               GetSourceValue(&source, "PARALLEL_ID"), DefFieldsVal().SchoolId));
}

bool TMarvaDepartment::SkipSource(TDataSet& /*source*/) { return false; }

void TMarvaDepartment::GetSummary(std::string& text) { text.clear(); }

bool TMarvaDepartment::CheckSource(TTable& table) {
  if (table.TableName() == kOwnTable) ReportChecking(table);
  return CheckDepartmentSource(Check(), table, Messager(), [this](TDataSet& source, const std::string& field) {
    return GetSourceValue(&source, field);
  });
}

void TMarvaDepartment::ImportSource(TTable& table) {
  if (table.TableName() != kOwnTable) return;
  if (!Active()) OpenLocked("department");
  if (!OpenAtFirstRecord(table)) return;
  const std::vector<std::string> sourceNames = SourceFieldNames();
  while (!table.Eof()) {
    ReportImported(table, table.RecNo());
    if (LocateTarget(table)) {
      Edit();
    } else {
      Insert();
      // Only lets the row be posted: the insert text takes the stored key from get_unique_12.
      FieldByName("DEPARTMENT_ID").SetAsString(RandomKey());
    }
    for (int i = 0; i < FieldCount(); ++i) AssignField(Fields()[i], sourceNames[static_cast<size_t>(i)], table);
    table.Next();
    Post();
  }
}

void TMarvaDepartment::AssignField(TField& field, const std::string& sourceField, TDataSet& source) {
  if (sourceField == TMarvaFieldMap::kNoSourceField) {
    ApplyDefault(field);
  } else {
    const TField& sourceValueField = source.FieldByName(sourceField);
    const Variant value = sourceValueField.Value();
    if (sourceField == "KODKL") {
      const std::string code = ClassCodeOfSource(value);
      field.SetAsString(SameText(field.FieldName(), "DEPARTMENT_SHORT_NAME") ? code : LastChar(code));
    } else if (sourceField == "JAZ") {
      SetFromSource(field, value.IsEmpty() ? Variant(static_cast<int64_t>(1)) : value, sourceValueField);
    } else if (sourceField == "AUDITOR") {
      field.SetValue(Variant(value.IsEmpty() ? DefFieldsVal().CabinetId : FindCabinetId(value.AsText())));
    } else if (sourceField == "KOLVO") {
      SetFromSource(field, value.IsEmpty() ? Variant(static_cast<int64_t>(0)) : value, sourceValueField);
    } else if (!value.IsEmpty()) {
      SetFromSource(field, value, sourceValueField);
    }
  }
  if (field.DataType() == TFieldType::ftString) field.SetAsString(Trim(field.AsString()));
}

std::string TMarvaDepartment::FindCabinetId(const std::string& name) {
  const std::unique_ptr<TOracleQuery> query =
      OpenQuery(CabinetByNameText(), {"CABINET_NAME"}, dmMain->ossnMain, {Variant(name)});
  if (query->Eof()) return DefFieldsVal().CabinetId;
  return query->FieldAsString("CABINET_ID");
}

std::string TMarvaDepartment::WrittenLine() const {
  return "Навчальні класи: записано, додано " + std::to_string(RowsInserted()) + ", оновлено " +
         std::to_string(RowsUpdated());
}

void TMarvaDepartment::FinishSource(TTable& table) {
  TAbstractMarvaData::FinishSource(table);
  if (table.TableName() == kOwnTable) SaveCache(table);
}
