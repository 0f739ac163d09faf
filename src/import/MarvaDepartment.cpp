#include "import/MarvaDepartment.h"

#include "core/Text.h"
#include "data/dataMain.h"
#include "import/LocateFilters.h"
#include "import/SourceChecks.h"
#include "platform/bde/Table.h"
#include "shared/RandomGenerator.h"
#include "shared/libDOA.h"

namespace {

constexpr const char* kOwnTable = "klask";

constexpr const char* kSelect = "select rowid, d.*  from department d";

// Lines break with CR LF once TStringList::SetText has split them.
constexpr const char* kInsert = R"sql(begin
  pck_department.department_insert(o_doa__rowid => :doa__rowid,
                                 i_department_id => get_unique_12,
                                 i_study_year_id => :study_year_id,
                                 i_cabinet_id => :cabinet_id,
                                 i_parallel_id => :parallel_id,
                                 i_educational_language_id => case when nvl(:educational_language_id, 1) = 2 then 2 else 1 end,
                                 i_is_under_school => 0,
                                 i_department_name => :department_name,
                                 i_department_short_name => :department_short_name,
                                 i_pupil_count => nvl(:pupil_count, 0),
                                 i_specialization => NULL,
                                 i_study_class_type_id => 6,
                                 i_study_plan_id =>NULL,
                                 i_alpha => :alpha,
                                 i_lesson_session_id =>NULL);
end;)sql";

constexpr const char* kUpdate = R"sql(begin
  pck_department.department_update(i_department_id => :department_id,
                                   i_study_year_id => :study_year_id,
                                   i_cabinet_id => :cabinet_id,
                                   i_parallel_id => :parallel_id,
                                   i_educational_language_id => :educational_language_id,
                                   i_is_under_school => :is_under_school,
                                   i_department_name => :department_name,
                                   i_department_short_name => :department_short_name,
                                   i_pupil_count => :pupil_count,
                                   i_specialization => :specialization,
                                   i_study_class_type_id => :study_class_type_id,
                                   i_study_plan_id => :study_plan_id,
                                   i_alpha => :alpha,
                                   i_lesson_session_id => :lesson_session_id);
end;)sql";

constexpr const char* kCabinetByName =
    "select c.cabinet_id\r\n"
    "  from cabinet c\r\n"
    "where c.cabinet_name = :cabinet_name\r\n"
    "  and rownum = 1";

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
  SQL().SetText(kSelect);
  SQLInsert.SetText(kInsert);
  SQLUpdate.SetText(kUpdate);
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
  if (!Active()) Open();
  if (!OpenAtFirstRecord(table)) return;
  const std::vector<std::string> sourceNames = SourceFieldNames();
  while (!table.Eof()) {
    ReportImported(table, table.RecNo());
    if (LocateTarget(table)) {
      Edit();
    } else {
      Insert();
      // Only lets the row be posted: the insert text takes the stored key from get_unique_12.
      FieldByName("DEPARTMENT_ID").SetAsString(RandomString(12));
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
    const Variant value = source.FieldByName(sourceField).Value();
    if (sourceField == "KODKL") {
      const std::string code = ClassCodeOfSource(value);
      field.SetAsString(SameText(field.FieldName(), "DEPARTMENT_SHORT_NAME") ? code : LastChar(code));
    } else if (sourceField == "JAZ") {
      field.SetValue(value.IsEmpty() ? Variant(static_cast<int64_t>(1)) : value);
    } else if (sourceField == "AUDITOR") {
      field.SetValue(Variant(value.IsEmpty() ? DefFieldsVal().CabinetId : FindCabinetId(value.AsText())));
    } else if (sourceField == "KOLVO") {
      field.SetValue(value.IsEmpty() ? Variant(static_cast<int64_t>(0)) : value);
    } else if (!value.IsEmpty()) {
      field.SetValue(value);
    }
  }
  if (field.DataType() == TFieldType::ftString) field.SetAsString(Trim(field.AsString()));
}

std::string TMarvaDepartment::FindCabinetId(const std::string& name) {
  const std::unique_ptr<TOracleQuery> query =
      OpenQuery(kCabinetByName, {"CABINET_NAME"}, dmMain->ossnMain, {Variant(name)});
  if (query->Eof()) return DefFieldsVal().CabinetId;
  return query->FieldAsString("CABINET_ID");
}

void TMarvaDepartment::FinishSource(TTable& table) {
  TAbstractMarvaData::FinishSource(table);
  if (table.TableName() == kOwnTable) SaveCache(table);
}
