#include "MarvaTargetImport.h"

#include "SampleTables.h"
#include "core/DateTime.h"
#include "import/MarvaDataKinds.h"
#include "import/ReportMemo.h"
#include "import/TargetConnection.h"
#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/embedded/marva/MarvaTarget.h"
#include "platform/doa/embedded/values/Functions.h"

#include <sqlite3.h>

namespace {

// The order KadrWriter(false) declares its fields in.
const char* const kKadrFields[] = {"TABN",  "KLAS",   "PIB",  "DATR",  "POL",    "ADRES",   "DTELE",  "RKLAS",
                                   "BAT",   "TBAT",   "MAMA", "TMAMA", "OPIKUN", "TOPIKUN", "REZZAK", "MROJD",
                                   "ROD",   "PILG",   "KODZ", "OBL",   "RAN",    "NSKOL",   "INOZD",  "ZAHVOR",
                                   "KODZV", "DATZAK", "KUDA", "OLIMP", "UCHAST", "PREDM",   "OBLIK",  "DATZP"};

struct TSqliteFile {
  explicit TSqliteFile(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_busy_timeout(db, 5000);
    // The target's indexes on class names are kept with the engine's text functions.
    RegisterOracleFunctions(db, &session);
  }
  ~TSqliteFile() { sqlite3_close(db); }
  sqlite3* db = nullptr;
  SessionState session;
};

}  // namespace

MarvaTargetImportTest::MarvaTargetImportTest()
    : registry_("NELT3MARVA_REGISTRY", (dir_ / "registry.reg").c_str()),
      targetPath_((dir_ / "target.db").string()),
      sourceDir_(dir_ / "nelt3") {
  RegisterEmbeddedDriver();
  TMarvaTargetSettings settings;
  settings.path = targetPath_;
  settings.user = kUser;
  settings.password = kPassword;
  settings.schoolId = 17;
  settings.schoolName = "Ліцей № 3";
  settings.studyYear = "2025/2026";
  settings.cabinets = {"Кабінет фізики", "101"};
  CreateMarvaTarget(settings);
  std::filesystem::create_directories(sourceDir_);
  flow_.SetNelt3Directory(sourceDir_.string());
  const TConnectOutcome outcome =
      ConnectToDatabase(dm_, synonyms_, {kUser, kPassword, "embedded:" + targetPath_}, false);
  if (outcome != TConnectOutcome::Connected) throw std::runtime_error("the fixture cannot log on");
}

MarvaTargetImportTest::~MarvaTargetImportTest() = default;

void MarvaTargetImportTest::WriteKlask(const std::vector<std::vector<Variant>>& records) {
  DbfWriter klask = KlaskWriter();
  for (const auto& record : records) klask.Record(record);
  klask.Write(sourceDir_ / "klask.DBF");
}

void MarvaTargetImportTest::WriteKadr(const std::vector<TKadrCard>& cards) {
  DbfWriter kadr = KadrWriter(false);
  for (const TKadrCard& card : cards) {
    std::vector<Variant> record;
    for (const char* field : kKadrFields) {
      const auto found = card.values.find(field);
      record.push_back(found == card.values.end() ? Variant::Null() : found->second);
    }
    kadr.Record(record);
  }
  kadr.Write(sourceDir_ / "kadr.DBF");
}

void MarvaTargetImportTest::Collect(uint8_t exportKind) {
  const TImportFlow::TStudyYearChoice years = flow_.LoadStudyYears();
  flow_.LoadSchool();
  if (!flow_.CollectRunParameters(exportKind, years)) throw std::runtime_error("the run parameters are refused");
}

TImportFlow::TRunOutcome MarvaTargetImportTest::Import(uint8_t exportKind) {
  Collect(exportKind);
  return flow_.Execute(DefaultMarvaDataKinds());
}

void MarvaTargetImportTest::Sql(const std::string& statements) {
  TSqliteFile file(targetPath_);
  char* error = nullptr;
  if (sqlite3_exec(file.db, statements.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error;
    sqlite3_free(error);
    throw std::runtime_error(text);
  }
}

std::vector<std::string> MarvaTargetImportTest::Rows(const std::string& select) {
  TSqliteFile file(targetPath_);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(file.db, select.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(file.db));
  std::vector<std::string> rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::string line;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const unsigned char* text = sqlite3_column_text(statement, i);
      line += (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("<null>"));
    }
    rows.push_back(line);
  }
  sqlite3_finalize(statement);
  return rows;
}

std::string MarvaTargetImportTest::Dialogs() const {
  std::string text;
  for (const TRecordingUi::Shown& shown : ui_->shown)
    text += shown.what + ": " + shown.caption + ": " + shown.text + " | " + shown.details + "\n";
  return text;
}

std::vector<std::string> MarvaTargetImportTest::LinesOf(const std::vector<std::string>& entries) {
  std::vector<std::string> lines;
  for (const std::string& entry : entries)
    for (std::string& line : SplitMemoLines(entry)) lines.push_back(std::move(line));
  return lines;
}

TKadrCard FullCard(int tabn, const std::string& pib) {
  TKadrCard card;
  card.Set("TABN", tabn)
      .Set("KLAS", "5-А")
      .Set("PIB", pib)
      .Set("DATR", Variant::FromDateTime(EncodeDate(2013, 3, 9)))
      .Set("POL", 1)
      .Set("ADRES", "вул. Хрещатик, 1")
      .Set("DTELE", "234-56-78")
      .Set("RKLAS", 2019);
  return card;
}
