#pragma once

#include "DbfWriter.h"
#include "RecordingUi.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "core/Variant.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "import/ImportFlow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// One card of the source table kadr: the fields by name, every other one blank.
struct TKadrCard {
  std::map<std::string, Variant> values;
  TKadrCard& Set(const std::string& field, Variant value) {
    values[field] = std::move(value);
    return *this;
  }
};

// A fresh embedded Marva target on a real file (school 17, current study year 2,
// cabinets "Кабінет фізики" (1) and "101" (2)), the program's data modules logged
// on to it as the school user, and a NELT3 folder written by the fixture writer.
class MarvaTargetImportTest : public ::testing::Test {
 protected:
  // A school user: reads through synonyms, writes only through the packages.
  static constexpr const char* kUser = "Admin";
  static constexpr const char* kPassword = "Secret-1";
  static constexpr int kStudyYearId = 2;

  MarvaTargetImportTest();
  ~MarvaTargetImportTest() override;

  // klask: one record per {KOD, KODKL, NAIMKL, KOLVO, JAZ, AUDITOR}.
  void WriteKlask(const std::vector<std::vector<Variant>>& records);
  void WriteKadr(const std::vector<TKadrCard>& cards);
  // Parameters of `exportKind` collected as the wizard does when it leaves the page.
  void Collect(uint8_t exportKind);
  // Collect, then the run with the program's data objects.
  TImportFlow::TRunOutcome Import(uint8_t exportKind);

  // Runs statements straight on the SQLite file, as another program would.
  void Sql(const std::string& statements);
  // Rows of a select on the file, cells joined by "|", nulls as "<null>".
  std::vector<std::string> Rows(const std::string& select);
  // Every dialog shown so far, one "what: caption: text | details" line each.
  std::string Dialogs() const;
  // The report's lines that `entries` make one after another.
  static std::vector<std::string> LinesOf(const std::vector<std::string>& entries);

  mutable ScopedRecordingUi ui_;
  TempDir dir_;
  ScopedEnv registry_;
  std::string targetPath_;
  std::filesystem::path sourceDir_;
  TdmMain dm_;
  TdmSynonym synonyms_;
  TImportFlow flow_;
};

// A full card: every field the import reads, for `tabn`.
TKadrCard FullCard(int tabn, const std::string& pib);
