#include "import/MarvaPupil.h"

#include "core/Text.h"
#include "import/LocateFilters.h"
#include "import/MarvaPupilStatements.h"
#include "import/PupilMapping.h"
#include "import/PupilNote.h"
#include "import/SourceChecks.h"
#include "import/SourceValueAssign.h"
#include "platform/bde/Table.h"
#include "shared/KeySupply.h"
#include "shared/libDOA.h"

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

// The source field found when the import began, or, for one the source lacks, the
// data set's own error: a table without a mapped field fails at the first record
// that reaches it, after the reports of the records skipped before.
const TField& SourceField(const TDataSet& source, const TField* found, const std::string& name) {
  return found != nullptr ? *found : source.FieldByName(name);
}

// The width of the target's pupil.note, 0 when the database gives none.
int NoteColumnWidth(TOracleSession& session) {
  const std::unique_ptr<TOracleQuery> query = OpenQuery(PupilNoteColumnText(), {}, session, {});
  return query->Columns().empty() ? 0 : query->Columns().front().width;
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
    // The select gives the note as the template, as wide as the template alone:
    // a filled note is kept up to the width of the column it is stored in.
    FieldByName("NOTE").SetSize(NoteColumnWidth(*Session()));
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
    if (LocateCardNumber(SourceField(table, plan.cardNumber, plan.cardNumberName).HeldValue())) {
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
    if (::BuildNote(*plan.noteFields, *plan.note)) Messager().AddMessage(NoteCutMessage(table, plan.note->Size()));
    Post();
  }
}

TMarvaPupil::TFieldPlan TMarvaPupil::MakeFieldPlan(const TDataSet& source) {
  TFieldPlan plan;
  const std::vector<std::string> names = SourceFieldNames();
  for (int i = 0; i < FieldCount(); ++i) {
    const std::string& name = names[static_cast<size_t>(i)];
    const bool hasSource = name != TMarvaFieldMap::kNoSourceField;
    plan.sourceFields.push_back(hasSource ? source.FindField(name) : nullptr);
    plan.defaults.push_back(hasSource ? std::nullopt : DefaultToStore(Fields()[i]));
    plan.nameFields.push_back(NameFieldOf(Fields()[i].FieldName()));
    if (SameText(Fields()[i].FieldName(), "FOR_FIRST_TIME")) plan.firstClassDate = i;
  }
  plan.sourceNames = names;
  plan.cardNumberName = GetSourceFieldName("ANKETA_CODE");
  plan.cardNumber = source.FindField(plan.cardNumberName);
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
    const std::string& sourceName = plan.sourceNames[static_cast<size_t>(i)];
    if (sourceName == TMarvaFieldMap::kNoSourceField) {
      if (const std::optional<Variant>& value = plan.defaults[static_cast<size_t>(i)]) field.SetValue(*value);
      continue;
    }
    const TField& sourceField = SourceField(source, plan.sourceFields[static_cast<size_t>(i)], sourceName);
    const Variant& sourceValue = sourceField.HeldValue();
    if (sourceValue.IsEmpty() && field.IsNull() && field.Required()) {
      Messager().AddMessage(MakeRequiredFieldMessage(&source, sourceField));
      return false;
    }
    if (i == plan.firstClassDate) {
      SetFirstClassDate(field, sourceField, Messager());
    } else if (!sourceValue.IsEmpty()) {
      const TNameField& nameField = plan.nameFields[static_cast<size_t>(i)];
      if (nameField.TakesAWord()) {
        if (&sourceField != splitField) {
          words = NameWordsOf(sourceValue);
          splitField = &sourceField;
        }
        SetFromSource(field, TakeNameWord(nameField, sourceValue, words), sourceField);
      } else {
        SetFromSource(field, sourceValue, sourceField);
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
