#include "import/MarvaPupil.h"

#include "core/Text.h"
#include "import/LocateFilters.h"
#include "import/MarvaPupilStatements.h"
#include "import/PupilMapping.h"
#include "import/PupilNote.h"
#include "import/SourceChecks.h"
#include "platform/bde/Table.h"
#include "shared/KeySupply.h"

#include <algorithm>
#include <thread>

namespace {

constexpr const char* kOwnTable = "kadr";
// The keys of 65,536 new pupils, about 8 MB: the workers make those of a large
// school while the target is read, rather than keeping the mapping waiting later.
constexpr size_t kMostKeysAhead = 4 * 65536;

// Room for the four keys of every record, within kMostKeysAhead.
size_t KeysAhead(int records) { return std::min(4 * static_cast<size_t>(std::max(records, 1)), kMostKeysAhead); }

// One worker at least, at most three: with three the keys outpace the mapping.
int KeyWorkers() {
  const int spareCores = static_cast<int>(std::thread::hardware_concurrency()) - 1;
  return std::clamp(spareCores, 1, 3);
}

const char* const kFieldMap[] = {
    "DEPARTMENT_NAME=KLAS", "ANKETA_CODE=TABN",     "LAST_NAME=PIB",       "FIRST_NAME=PIB",
    "MIDDLE_NAME=PIB",      "DATE_OF_BIRTH=DATR",   "SEX_ID=POL",          "ADDRESS_OF_LOCATION=ADRES",
    "PHONE=DTELE",          "FOR_FIRST_TIME=RKLAS", "F_LAST_NAME=BAT",     "F_FIRST_NAME=BAT",
    "F_MIDDLE_NAME=BAT",    "F_WORK_PHONE=TBAT",    "M_LAST_NAME=MAMA",    "M_FIRST_NAME=MAMA",
    "M_MIDDLE_NAME=MAMA",   "M_WORK_PHONE=TMAMA",   "O_LAST_NAME=OPIKUN",  "O_FIRST_NAME=OPIKUN",
    "O_MIDDLE_NAME=OPIKUN", "O_WORK_PHONE=TOPIKUN", "PRIVILEGE_ID=REZZAK",
};

bool IsTextField(const TField& field) {
  return field.DataType() == TFieldType::ftString || field.DataType() == TFieldType::ftFixedChar;
}

// Stores `value` in `field`, a text field's value as Trim(value.AsText()): a text
// with nothing to trim is stored as it is, shared rather than copied.
void SetMappedValue(TField& field, const Variant& value) {
  if (!IsTextField(field) || (value.GetType() == Variant::Type::Text && IsTrimmed(value.TextView())))
    field.SetValue(value);
  else
    field.SetValue(Variant(Trim(value.AsText())));
}

}  // namespace

TMarvaPupil::TMarvaPupil(const TDefFieldsValRec& defFieldsVal) : TAbstractMarvaData(defFieldsVal) {
  CompleteCreation();
}

void TMarvaPupil::InitSQL() {
  Close();
  SQL().SetText(PupilSelectText());
  SQLInsert.SetText(PupilInsertText());
  SQLUpdate.SetText(PupilUpdateText());
}

void TMarvaPupil::InitFieldMap() {
  for (const char* line : kFieldMap) FieldMap().Add(line);
}

void TMarvaPupil::GetDefaultValue(const std::string& fieldName, Variant& value) {
  if (SameText(fieldName, "STUDY_YEAR_ID")) value = Variant(static_cast<int64_t>(DefFieldsVal().StudyYearId));
}

bool TMarvaPupil::LocateTarget(TDataSet& source) { return LocateCardNumber(GetSourceValue(&source, "ANKETA_CODE")); }

bool TMarvaPupil::LocateCardNumber(const Variant& tabn) {
  SetFilterParam(kPupilCardNumberParam, PupilCardNumber(tabn));
  return LocateByFilter(PupilLocateFilter());
}

bool TMarvaPupil::SkipSource(TDataSet& source) { return ::SkipSource(source, Messager()); }

void TMarvaPupil::GetSummary(std::string& text) { text.clear(); }

bool TMarvaPupil::CheckSource(TTable& table) {
  if (table.TableName() == kOwnTable) ReportChecking(table);
  return CheckPupilSource(Check(), table, Messager());
}

bool TMarvaPupil::CheckDuplicateNumbers(TTable& table) { return ::CheckDuplicateNumbers(Check(), table, Messager()); }

std::string TMarvaPupil::MakeMatchMessage(TDataSet& source) const { return ::MakeMatchMessage(source, *this); }

void TMarvaPupil::ImportSource(TTable& table) {
  if (table.TableName() != kOwnTable) return;
  // The check phase has opened the source already; its size is wanted here.
  if (!table.Active()) table.Open();
  // Keys are hashed on other cores. Four keys cost more than mapping the record
  // they are for, so the workers get a head start while the target's pupils are
  // read, a queue deep enough to use it, and the spare cores.
  TKeySupply keys(HighResolutionCounter, KeysAhead(table.RecordCount()), KeyWorkers());
  if (!Active()) {
    OpenLocked("pupil");
    // The insert text writes the country itself.
    FieldByName("COUNTRY_ID").SetRequired(false);
  }
  if (!OpenAtFirstRecord(table)) return;
  const TFieldPlan plan = MakeFieldPlan(table);
  // The inserted rows join the target's: room for them all at once.
  ReserveRecords(static_cast<size_t>(table.RecordCount()));
  for (; !table.Eof(); table.Next()) {
    ReportImported(table, table.RecNo());
    if (SkipSource(table)) {
      ++skipped_;
      continue;
    }
    if (LocateCardNumber(plan.cardNumber->HeldValue())) {
      Messager().AddMessage(MakeMatchMessage(table));
      ++alreadyPresent_;
      continue;
    }
    Insert();
    AssignNewKeys(plan.keyFields, keys);
    if (!AssignFields(table, plan)) {
      Cancel();
      ++skipped_;
      continue;
    }
    ::BuildNote(*plan.noteFields, *plan.note);
    Post();
  }
}

TMarvaPupil::TFieldPlan TMarvaPupil::MakeFieldPlan(const TDataSet& source) {
  TFieldPlan plan;
  const std::vector<std::string> names = SourceFieldNames();
  for (int i = 0; i < FieldCount(); ++i) {
    const std::string& name = names[static_cast<size_t>(i)];
    const bool hasSource = name != TMarvaFieldMap::kNoSourceField;
    plan.sourceFields.push_back(hasSource ? &source.FieldByName(name) : nullptr);
    plan.defaults.push_back(hasSource ? std::nullopt : DefaultToStore(Fields()[i]));
    plan.nameFields.push_back(NameFieldOf(Fields()[i].FieldName()));
    if (SameText(Fields()[i].FieldName(), "FOR_FIRST_TIME")) plan.firstClassDate = i;
  }
  plan.cardNumber = &source.FieldByName(GetSourceFieldName("ANKETA_CODE"));
  plan.keyFields = NewKeyFields(*this);
  plan.note = &FieldByName("NOTE");
  plan.noteFields.emplace(source);
  return plan;
}

bool TMarvaPupil::AssignFields(TDataSet& source, const TFieldPlan& plan) {
  // The words of the last full name split: a person's three name fields read the same one.
  const TField* splitField = nullptr;
  TNameWords words;
  for (int i = 0; i < FieldCount(); ++i) {
    TField& field = Fields()[i];
    const TField* sourceField = plan.sourceFields[static_cast<size_t>(i)];
    if (sourceField == nullptr) {
      if (const std::optional<Variant>& value = plan.defaults[static_cast<size_t>(i)]) field.SetValue(*value);
      continue;
    }
    const Variant& sourceValue = sourceField->HeldValue();
    if (sourceValue.IsEmpty() && field.IsNull() && field.Required()) {
      Messager().AddMessage(MakeRequiredFieldMessage(&source, *sourceField));
      return false;
    }
    if (i == plan.firstClassDate) {
      SetFirstClassDate(field, *sourceField, Messager());
    } else if (!sourceValue.IsEmpty()) {
      const TNameField& nameField = plan.nameFields[static_cast<size_t>(i)];
      if (nameField.TakesAWord()) {
        if (sourceField != splitField) {
          words = NameWordsOf(sourceValue);
          splitField = sourceField;
        }
        SetMappedValue(field, TakeNameWord(nameField, sourceValue, words));
      } else {
        SetMappedValue(field, sourceValue);
      }
    }
  }
  return true;
}

std::string TMarvaPupil::WrittenLine() const {
  return "Учні: записано " + std::to_string(RowsInserted()) + ", вже були в БД " + std::to_string(alreadyPresent_) +
         ", пропущено " + std::to_string(skipped_);
}

void TMarvaPupil::FinishSource(TTable& table) {
  TAbstractMarvaData::FinishSource(table);
  if (table.TableName() == kOwnTable) SaveCache(table);
}
