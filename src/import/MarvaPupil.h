#pragma once

#include "import/PupilMapping.h"
#include "import/PupilNote.h"
#include "import/cMarvaData.h"

#include <optional>
#include <vector>

// The pupils of source table "kadr" into the target's "pupil", with up to three
// parents, the school-leaving privilege, two state entries and the notes text.
// A pupil whose card number the target already has is reported and skipped; the
// new ones are written and committed together in the finish step of "kadr".
class TMarvaPupil final : public TAbstractMarvaData {
 public:
  explicit TMarvaPupil(const TDefFieldsValRec& defFieldsVal);

  void InitSQL() override;
  void InitFieldMap() override;
  void GetDefaultValue(const std::string& fieldName, Variant& value) override;
  // The pupils whose card number is the record's personnel number, trimmed and
  // compared as a whole value.
  bool LocateTarget(TDataSet& source) override;
  bool SkipSource(TDataSet& source) override;
  void GetSummary(std::string& text) override;
  bool CheckSource(TTable& table) override;
  void ImportSource(TTable& table) override;
  void FinishSource(TTable& table) override;

  bool CheckDuplicateNumbers(TTable& table);
  // The report of a record whose pupil the target already has (the current row).
  std::string MakeMatchMessage(TDataSet& source) const;

 protected:
  TMarvaRecordKind RecordKind() const override { return TMarvaRecordKind::Pupil; }
  // "Учні: записано N, вже були в БД M, пропущено K"
  std::string WrittenLine() const override;

 private:
  // Where each field of the data set is filled from, worked out once per import:
  // looking fields up by name for every record would cost more than the rest.
  // The pupil's defaults depend on the run alone, so they are worked out here too.
  struct TFieldPlan {
    std::vector<std::string> sourceNames;          // by field index: GetSourceFieldName
    std::vector<const TField*> sourceFields;       // by field index; null for "#:#" and a field the source lacks
    std::vector<std::optional<Variant>> defaults;  // by field index, for "#:#": what ApplyDefault stores
    std::vector<TNameField> nameFields;            // by field index: the words SplitFullName takes
    int firstClassDate = -1;                       // the index of FOR_FIRST_TIME
    std::string cardNumberName;                    // the source field of ANKETA_CODE, which LocateTarget reads
    const TField* cardNumber = nullptr;            // that field, null when the source lacks it
    TNewKeyFields keyFields{};                     // the keys AssignNewKeys fills
    TField* note = nullptr;                        // NOTE
    std::optional<TPupilNoteFields> noteFields;    // the source fields the note reads
  };
  TFieldPlan MakeFieldPlan(const TDataSet& source);
  // LocateTarget with the source's personnel number read already.
  bool LocateCardNumber(const Variant& tabn);
  // Fills every field of the row being inserted from the current source record;
  // false, after the required-field report, when the record is refused.
  bool AssignFields(TDataSet& source, const TFieldPlan& plan);

  int alreadyPresent_ = 0;  // source records whose pupil the target has
  int skipped_ = 0;         // source records refused
};
