// `import` run as a user would: a fresh target made by `target init`, the sample
// NELT3 folder copied beside it, the rows looked at with `sql`. Every test runs on
// `embedded:FILE` and again through unixODBC and the project's ODBC driver on the
// same kind of file, and both roads must write the same rows and the same report.
#include "CliRun.h"
#include "DbfWriter.h"
#include "MarvaOdbcIni.h"
#include "TempDir.h"
#include "core/CodePage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How the import reaches the target file: the embedded backend, or ODBC with the
// project's driver registered in ini files of the test's own.
enum class TTargetRoad { Embedded, MarvaOdbc };

std::string PrintRoad(const ::testing::TestParamInfo<TTargetRoad>& info) {
  return info.param == TTargetRoad::Embedded ? "Embedded" : "MarvaOdbc";
}

// The environment of a command on `file` by `road`, and the target it names.
std::map<std::string, std::string> RoadEnvironment(TTargetRoad road, const TempDir& dir, const std::string& file) {
  std::map<std::string, std::string> environment = {{"NELT3MARVA_PASSWORD", "Pass-7"},
                                                    {"NELT3MARVA_REGISTRY", (dir / "registry.reg").string()}};
  if (road == TTargetRoad::MarvaOdbc) environment.merge(WriteMarvaOdbcIni(dir.Path(), file));
  return environment;
}

std::string RoadTarget(TTargetRoad road, const std::string& file) {
  return road == TTargetRoad::Embedded ? "embedded:" + file : MarvaOdbcTarget(file);
}

class ImportCliTest : public ::testing::TestWithParam<TTargetRoad> {
 protected:
  ImportCliTest() {
    environment_ = RoadEnvironment(GetParam(), dir_, target_);
    const CliRun init = RunCli("target init " + ShellQuoted(target_) + " --user Admin --cabinet 101", environment_);
    if (init.exitCode != 0) throw std::runtime_error(init.err);
    fs::copy(NELT3_SAMPLES, source_);
  }

  std::string ImportArguments(const std::string& options) const {
    return "import --source " + ShellQuoted(source_.string()) + " --target " +
           ShellQuoted(RoadTarget(GetParam(), target_)) + " --user Admin " + options;
  }
  CliRun Import(const std::string& options) { return RunCli(ImportArguments(options), environment_); }
  CliRun ImportOnTerminal() { return RunCliOnTerminal(ImportArguments(""), environment_); }
  std::string Sql(const std::string& text) {
    return RunCli("sql --target " + ShellQuoted("embedded:" + target_) + " --user Admin " + ShellQuoted(text),
                  environment_)
        .out;
  }
  std::string LogText() const { return ToUtf8(ReadFileBytes(source_ / "nelt3_marva.log"), CodePage::Windows1251); }

  TempDir dir_;
  std::string target_ = (dir_ / "marva.db").string();
  fs::path source_ = dir_ / "nelt3";
  std::map<std::string, std::string> environment_;
};

// The report's lines as a file holds them: CR LF after each.
std::string WithCrLf(const std::string& lines) {
  std::string out;
  for (char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The rows a terminal shows once it has received `bytes`: carriage return, line
// feed and erase to the end of the row (ESC [ K) obeyed, other characters written
// over the row cell by cell.
std::vector<std::string> ScreenRows(const std::string& bytes) {
  std::vector<std::vector<std::string>> cells(1);
  size_t column = 0;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes.compare(i, 3, "\033[K") == 0) {
      if (cells.back().size() > column) cells.back().resize(column);
      i += 3;
    } else if (bytes[i] == '\r') {
      column = 0;
      ++i;
    } else if (bytes[i] == '\n') {
      cells.emplace_back();
      ++i;
    } else {
      size_t length = 1;
      while (i + length < bytes.size() && (static_cast<unsigned char>(bytes[i + length]) & 0xC0) == 0x80) ++length;
      if (cells.back().size() <= column) cells.back().resize(column + 1, " ");
      cells.back()[column++] = bytes.substr(i, length);
      i += length;
    }
  }
  std::vector<std::string> rows;
  for (const auto& row : cells) {
    rows.emplace_back();
    for (const std::string& cell : row) rows.back() += cell;
  }
  return rows;
}

const std::vector<std::string> kSampleSummary = {
    "", "В БД АС \"Marva\" з модуля \"NELT\" буде проекспортовано:", "навчальних класів: 7; учнів: 12."};

TEST_P(ImportCliTest, TheSampleFolderIsImportedAndReported) {
  const CliRun run = Import("");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Not on a terminal: no progress line; a clean run says only what it stored.
  EXPECT_EQ(run.err,
            "Навчальні класи: записано, додано 6, оновлено 0\nУчні: записано 11, вже були в БД 0, пропущено 1\n");
  EXPECT_EQ(run.out.rfind("Перевірка даних в навчальних класах\n\nПеревірка даних учнів\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\"табельний номер\" - 203"), std::string::npos);
  EXPECT_EQ(LogText(), WithCrLf(run.out));
  EXPECT_EQ(Sql("select count(*) classes from marva.department"), "CLASSES\n6\n");
  EXPECT_EQ(Sql("select count(*) pupils, count(department_id) in_class from marva.pupil"),
            "PUPILS\tIN_CLASS\n11\t10\n");

  // Run again: the classes are updated, every pupil is already there and skipped.
  const CliRun again = Import("--kind 1");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.err,
            "Навчальні класи: записано, додано 0, оновлено 6\nУчні: записано 0, вже були в БД 11, пропущено 1\n");
  EXPECT_NE(again.out.find("Співпадання даних по номеру карточки:"), std::string::npos);
  EXPECT_EQ(Sql("select count(*) classes from marva.department"), "CLASSES\n6\n");
  EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n11\n");
  // Each run is a session of its own: the file holds the last report alone.
  EXPECT_EQ(LogText(), WithCrLf(again.out));
}

// What a SQLite tool that has none of the program's functions finds in the target:
// the answer of `pragma integrity_check`, then each table it cannot read whole.
std::string PlainSqliteCheck(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
  std::string found;
  const auto each = [&](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    if (rc != SQLITE_DONE) found += "\n" + sql + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
  };
  const auto text = [](sqlite3_stmt* statement) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return std::string(value ? value : "null");
  };
  each("pragma integrity_check", [&](sqlite3_stmt* statement) { found += text(statement); });
  std::vector<std::string> tables;
  each("select name from sqlite_master where type = 'table'",
       [&](sqlite3_stmt* statement) { tables.push_back(text(statement)); });
  for (const std::string& table : tables) each("select * from \"" + table + "\"", [](sqlite3_stmt*) {});
  sqlite3_close(db);
  return found;
}

// Indexes over expressions keep their keys in columns of the tables, so a SQLite
// tool checks and reads the file without the program: after init, the import and
// a second import that updates every class.
TEST_P(ImportCliTest, APlainSqliteToolChecksAndReadsTheTargetAfterEveryStep) {
  EXPECT_EQ(PlainSqliteCheck(target_), "ok");
  ASSERT_EQ(Import("").exitCode, 0);
  EXPECT_EQ(PlainSqliteCheck(target_), "ok");
  ASSERT_EQ(Import("").exitCode, 0);
  EXPECT_EQ(PlainSqliteCheck(target_), "ok");
}

TEST_P(ImportCliTest, OnATerminalStandardErrorShowsTheSummaryAndEachStepThenWipesTheProgress) {
  if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "this machine has no pseudo-terminals";
  const CliRun run = ImportOnTerminal();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Each step shows at once, however quickly the one before it went.
  for (const char* step : {"перевірка klask", "перевірка kadr", "імпорт klask: 1 з 7", "імпорт kadr: 1 з 12",
                           "запис klask: 1", "запис kadr: 1"})
    EXPECT_NE(run.err.find(step), std::string::npos) << step << " in " << run.err;
  std::vector<std::string> screen = kSampleSummary;
  screen.insert(screen.end(), {"Навчальні класи: записано, додано 6, оновлено 0",
                               "Учні: записано 11, вже були в БД 0, пропущено 1", ""});
  EXPECT_EQ(ScreenRows(run.err), screen) << run.err;
  // The report goes to standard output as without a terminal.
  EXPECT_EQ(run.out.rfind("Перевірка даних в навчальних класах\n\nПеревірка даних учнів\n", 0), 0u) << run.out;
  EXPECT_EQ(WithCrLf(run.out), LogText());
  EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n11\n");
}

TEST_P(ImportCliTest, OnATerminalAWriteRefusedDuringTheRunIsSaidOnRowsOfItsOwn) {
  if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "this machine has no pseudo-terminals";
  // Another program's trigger refuses every new pupil.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(target_.c_str(), &db), SQLITE_OK);
  const int created = sqlite3_exec(db,
                                   "create trigger refuse_pupils before insert on pupil "
                                   "begin select raise(abort, 'refused by another program'); end",
                                   nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(created, SQLITE_OK);

  // The classes are stored: the run must not end as one that stored nothing (1).
  const CliRun run = ImportOnTerminal();
  EXPECT_EQ(run.exitCode, 3) << run.err;
  const std::vector<std::string> screen = ScreenRows(run.err);
  ASSERT_GE(screen.size(), kSampleSummary.size() + 3) << run.err;
  EXPECT_EQ(std::vector<std::string>(screen.begin(), screen.begin() + 3), kSampleSummary);
  EXPECT_EQ(screen[3], "Помилка: QRT-0002. Помилка збереження в базу даних.") << run.err;
  EXPECT_NE(screen[4].find("refused by another program"), std::string::npos) << run.err;
  // The run's last words: the classes were stored, the pupils' write undone.
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(screen.end() - 3, screen.end()),
            (std::vector<std::string>{"Навчальні класи: записано, додано 6, оновлено 0",
                                      "Учні: запис відкочено, нічого не збережено", ""}))
      << run.err;
  EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n0\n");
}

TEST_P(ImportCliTest, ThroughAnOdbcDataSourceTheSameRowsArriveAndTheSourceIsRemovedAfterwards) {
  const CliRun run = Import("--access odbc");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n11\n");
  const std::string hive = ReadFileBytes(dir_ / "registry.reg");
  const std::string sources = "[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources]";
  ASSERT_NE(hive.find(sources), std::string::npos) << hive;
  // The data source registered for the run is gone: nothing follows the empty list.
  EXPECT_EQ(hive.find("[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\NELT"), std::string::npos) << hive;
  EXPECT_EQ(hive.find('=', hive.find(sources)), std::string::npos) << hive;
}

TEST_P(ImportCliTest, ALinkNamedLikeTheReportIsReplacedNeverWrittenThrough) {
  WriteFileBytes(dir_ / "precious", "someone else's file");
  fs::create_symlink(dir_ / "precious", source_ / "nelt3_marva.log");
  const CliRun run = Import("--kind 2");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "precious"), "someone else's file");
  EXPECT_FALSE(fs::is_symlink(source_ / "nelt3_marva.log"));
  EXPECT_EQ(LogText(), WithCrLf(run.out));
  // Nothing but the report beside the tables.
  EXPECT_EQ(std::distance(fs::directory_iterator(source_), fs::directory_iterator()), 4);
}

// The rows are committed: the exit code says so, and a re-run would find them all.
TEST_P(ImportCliTest, AReportFileThatCannotBeWrittenAfterTheCommitIsAWarningWithExitZero) {
  const std::string warning = "Попередження: Увага! Звіт не збережено у файл: Не вдалося створити файл \"" +
                              (source_ / "nelt3_marva.log").string() + "\". ";
  const std::string arguments = ImportArguments("--kind 2");
  // A read-only folder, where this machine lets us mount one; as root permissions alone stop nothing.
  const std::optional<MountedRun> readOnly =
      RunCliWithMounts([&] { return MountReadOnly(source_.string()); }, arguments, environment_);
  if (readOnly) {
    EXPECT_EQ(readOnly->run.exitCode, 0) << readOnly->run.err;
    EXPECT_EQ(readOnly->run.err,
              warning + "Файлова система лише для читання.\n" + "Навчальні класи: записано, додано 6, оновлено 0\n");
    EXPECT_NE(readOnly->run.out.find("Перевірка даних в навчальних класах"), std::string::npos);
    EXPECT_EQ(Sql("select count(*) classes from marva.department"), "CLASSES\n6\n");
    EXPECT_FALSE(fs::exists(source_ / "nelt3_marva.log"));
  }
  // A folder in the way of the file, anywhere.
  fs::create_directory(source_ / "nelt3_marva.log");
  const CliRun run = Import("--kind 1");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, warning + "Це каталог.\n" +
                         "Навчальні класи: записано, додано 0, оновлено 6\n"
                         "Учні: записано 11, вже були в БД 0, пропущено 1\n");
  EXPECT_NE(run.out.find("\"табельний номер\" - 203"), std::string::npos) << run.out;
  EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n11\n");
}

TEST_P(ImportCliTest, CheckOnlyWritesNothing) {
  const CliRun run = Import("--check-only");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Перевірка даних в навчальних класах\n\nПеревірка даних учнів\n\n");
  EXPECT_EQ(Sql("select count(*) n from marva.department"), "N\n0\n");
  EXPECT_FALSE(fs::exists(source_ / "nelt3_marva.log"));
}

TEST_P(ImportCliTest, ARefusedCheckExitsWithOneAndWritesNothing) {
  DbfWriter klask(DbfWriter::kDBase3);
  klask.CodePageMark(0xC9).Field("KOD", 'N', 2).Field("KODKL", 'C', 5).Field("NAIMKL", 'C', 20);
  klask.Field("KOLVO", 'N', 3).Field("JAZ", 'N', 1).Field("AUDITOR", 'C', 20);
  klask.Record({5, "5-a", "П'ятий", 20, 1, Variant::Null()});
  klask.Write(source_ / "klask.DBF");
  const CliRun run = Import("--kind 2");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.out.find("   літера \"a\" навчального класу: \"5-a\""), std::string::npos) << run.out;
  EXPECT_EQ(Sql("select count(*) n from marva.department"), "N\n0\n");
}

TEST_P(ImportCliTest, ProblemsBeforeTheRunExitWithTwo) {
  auto wrong = environment_;
  wrong["NELT3MARVA_PASSWORD"] = "wrong";
  const CliRun logon = RunCli("import --source " + ShellQuoted(source_.string()) + " --target " +
                                  ShellQuoted(RoadTarget(GetParam(), target_)) + " --user Admin",
                              wrong);
  EXPECT_EQ(logon.exitCode, 2);
  EXPECT_EQ(logon.err.rfind("Помилка: QRT-0001. Помилка підключення до бази данних DOA. Перевірте параметри "
                            "підключення\n",
                            0),
            0u)
      << logon.err;
  EXPECT_EQ(logon.out, "");

  fs::remove(source_ / "kadr.DBF");
  const CliRun missing = Import("--kind 3");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("Помилка: Увага! У вказаному каталозі"), std::string::npos) << missing.err;
  // Classes alone need only klask.DBF.
  EXPECT_EQ(Import("--kind 2").exitCode, 0);

  EXPECT_EQ(Import("--kind 4").exitCode, 2);
  EXPECT_EQ(Import("--access ftp").exitCode, 2);
}

TEST_P(ImportCliTest, RememberKeepsUserAndTargetButNeverThePassword) {
  ASSERT_EQ(Import("--kind 2 --remember").exitCode, 0);
  const std::string hive = ReadFileBytes(dir_ / "registry.reg");
  EXPECT_NE(hive.find("\"USER_NAME\"=\"Admin\""), std::string::npos) << hive;
  EXPECT_EQ(hive.find("Pass-7"), std::string::npos);
  // Later runs log on as the remembered user to the remembered target.
  const CliRun remembered = RunCli("import --kind 2 --source " + ShellQuoted(source_.string()), environment_);
  EXPECT_EQ(remembered.exitCode, 0) << remembered.err;
}

INSTANTIATE_TEST_SUITE_P(Roads, ImportCliTest, ::testing::Values(TTargetRoad::Embedded, TTargetRoad::MarvaOdbc),
                         PrintRoad);

// A key the import makes: twelve capitals and digits.
bool IsGeneratedKey(const std::string& value) {
  return value.size() == 12 && std::all_of(value.begin(), value.end(),
                                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// Every row an import writes, as sorted lines of text: the generated keys left
// out (two runs make different ones), a pupil with its class's parallel and
// letter, each row of a pupil's own tables with the pupil's card number.
std::vector<std::string> ImportedRows(const std::string& file) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> rows;
  const std::vector<std::string> selects = {
      "select 'department', * from department",
      "select 'pupil', d.parallel_id, d.alpha, p.* from pupil p left join department d using (department_id)",
      "select 'pupil_parent', p.anketa_code, t.* from pupil_parent t join pupil p using (pupil_id)",
      "select 'pupil_privilege', p.anketa_code, t.* from pupil_privilege t join pupil p using (pupil_id)",
      "select 'hist_pupil_state', p.anketa_code, t.* from hist_pupil_state t join pupil p using (pupil_id)",
  };
  for (const std::string& select : selects) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, select.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        const std::string value = text ? text : "null";
        row += (i > 0 ? "\t" : "") + (IsGeneratedKey(value) ? std::string("<key>") : value);
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// What an import through `road` into a fresh target gives: the exit code, the
// report, the log file's bytes and the rows written.
struct TImportResult {
  int exitCode = -1;
  std::string report, log;
  std::vector<std::string> rows;
};

TImportResult ImportSamplesBy(TTargetRoad road) {
  const TempDir dir;
  const std::string file = (dir / "marva.db").string();
  const auto environment = RoadEnvironment(road, dir, file);
  RunCli("target init " + ShellQuoted(file) + " --user Admin --cabinet 101", environment);
  fs::copy(NELT3_SAMPLES, dir / "nelt3");
  const CliRun run = RunCli("import --source " + ShellQuoted((dir / "nelt3").string()) + " --target " +
                                ShellQuoted(RoadTarget(road, file)) + " --user Admin",
                            environment);
  return {run.exitCode, run.out, ReadFileBytes(dir / "nelt3" / "nelt3_marva.log"), ImportedRows(file)};
}

TEST(ImportRoadsTest, TheProjectsOdbcDriverWritesTheRowsAndTheReportOfTheEmbeddedPath) {
  const TImportResult embedded = ImportSamplesBy(TTargetRoad::Embedded);
  const TImportResult odbc = ImportSamplesBy(TTargetRoad::MarvaOdbc);
  ASSERT_EQ(embedded.exitCode, 0);
  ASSERT_EQ(odbc.exitCode, 0) << odbc.report;
  EXPECT_EQ(odbc.report, embedded.report);
  EXPECT_EQ(odbc.log, embedded.log);
  EXPECT_GT(embedded.rows.size(), 20u);
  EXPECT_EQ(odbc.rows, embedded.rows);
}

}  // namespace
