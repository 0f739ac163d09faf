#include "../EngineFixture.h"
#include "platform/doa/embedded/SqliteDb.h"
#include "platform/doa/embedded/values/NativeValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Outcome {
  std::optional<Variant> value;  // nullopt: an error
  std::string error;
};

std::string Describe(const Outcome& o) {
  if (!o.value) return "error " + o.error;
  return std::to_string(static_cast<int>(o.value->GetType())) + ":" + o.value->AsTextOr("<null>");
}

// Every select of the table is worked out both ways, over nulls, empty texts, bad
// dates, formats and two session date formats: where the native way gives a value,
// SQLite gives the same value of the same kind; where it gives up, SQLite decides.
TEST(NativeValueTest, GivesWhatSqliteGivesOrLeavesItToSqlite) {
  SqliteDb db(":memory:");
  SessionState state;
  RegisterOracleFunctions(db.Handle(), &state);
  struct Case {
    std::string sql;
    OraType type;
  };
  const Case cases[] = {
      {"SELECT ora_to_date(?1)", OraType::Date()},
      {"SELECT ora_to_date(?1, ?2)", OraType::Date()},
      {"SELECT ora_to_date(?1, 'DD.MM.YYYY')", OraType::Date()},
      {"SELECT ora_date_add(ora_to_date(?1), 1)", OraType::Date()},
      {"SELECT ora_date_add(ora_date(?1), ?2)", OraType::Date()},
      {"SELECT ora_date_to_char(ora_to_date(?1), 'DD.MM.YYYY')", OraType::Varchar2(10)},
      {"SELECT ora_date_to_char(?1)", OraType::Varchar2(75)},
      {"SELECT coalesce(?1, ?2)", OraType::Varchar2(20)},
      {"SELECT coalesce(?1, 'x', ora_to_date(?2))", OraType::Varchar2(20)},
      {"SELECT coalesce(ora_num(?1), 0)", OraType::Number()},
      {"SELECT ora_upper(ora_trim(?1))", OraType::Varchar2(20)},
      {"SELECT ora_trim(?1)", OraType()},
      {"SELECT ora_lower(?2)", OraType::Varchar2(20)},
      {"SELECT ora_substr(?1, 2, 3)", OraType::Varchar2(20)},
      {"SELECT ora_length(?1)", OraType::Number()},
      {"SELECT ora_div(ora_num(?1), ?2)", OraType::Number()},
      {"SELECT ora_num(?2)", OraType::Varchar2(20)},
      {"SELECT ora_date_diff(ora_to_date(?1), ora_date(?2))", OraType::Number()},
      {"SELECT ora_num_to_char(?2)", OraType::Varchar2(40)},
      {"SELECT ora_round(?2, 1)", OraType::Number()},
      {"SELECT (SELECT ora_upper('ab''c'))", OraType::Varchar2(4)},
      {"SELECT ora_lpad(?1, 6, '*')", OraType::Varchar2(6)},
      {"SELECT ora_add_months(ora_to_date(?1), 1)", OraType::Date()},
      {"SELECT ora_trunc_date(ora_to_date(?1))", OraType::Date()},
      {"SELECT ora_date_add(NULL, 1)", OraType::Date()},
  };
  const std::vector<std::vector<Variant>> params = {
      {Variant::Null(), Variant::Null()},
      {Variant(""), Variant("")},
      {Variant("21.12.26"), Variant(2)},
      {Variant("31.12.2026"), Variant("DD.MM.YYYY")},
      {Variant("2026-12-21"), Variant(1.5)},
      {Variant("2026-12-21 10:11:12"), Variant(-3)},
      {Variant::FromDateTime(46000.25), Variant("YYYY-MM-DD")},
      {Variant("32.01.2026"), Variant("DD.MM.YYYY")},
      {Variant("  Тарас  "), Variant("x1")},
      {Variant(int64_t{42}), Variant(0)},
      {Variant(2.75), Variant("7")},
      {Variant(true), Variant(0.1)},
      {Variant(std::nan("")), Variant(std::nan(""))},
  };
  size_t native = 0, all = 0;
  for (const std::string& dateFormat : {std::string("DD.MM.RR"), std::string("YYYY-MM-DD")}) {
    state.dateFormat = dateFormat;
    for (const Case& c : cases) {
      std::unique_ptr<NativeValue> value = NativeValue::FromSelect(c.sql);
      ASSERT_NE(value, nullptr) << c.sql;
      for (const std::vector<Variant>& p : params) {
        ++all;
        Outcome mine, sqlite;
        try {
          mine.value = value->Evaluate(state, p, c.type);
        } catch (const std::exception& e) {
          mine.error = e.what();
        }
        try {
          auto st = db.Prepare(c.sql);
          st->BindAll(p);
          ASSERT_TRUE(st->Step());
          sqlite.value = st->Column(0, c.type);
        } catch (const std::exception& e) {
          sqlite.error = e.what();
        }
        const std::string where =
            c.sql + " with " + p[0].AsTextOr("<null>") + ", " + p[1].AsTextOr("<null>") + " in " + dateFormat;
        if (!mine.value) continue;  // given up: SQLite decides
        ++native;
        EXPECT_EQ(Describe(mine), Describe(sqlite)) << where;
      }
    }
  }
  // Giving up is for the rare value: most of the table is worked out natively.
  EXPECT_GT(native * 2, all);
}

TEST(NativeValueTest, TakesOnlyPureFunctionsOverParametersAndLiterals) {
  for (const char* sql : {"SELECT ora_to_date(?1)", "SELECT ora_date_add(ora_to_date(?1), 1)",
                          "SELECT coalesce(ora_trim(?1), 'x')", "SELECT (SELECT ora_upper('x'))"})
    EXPECT_NE(NativeValue::FromSelect(sql), nullptr) << sql;
  for (const char* sql :
       {"SELECT ?1", "SELECT 1", "SELECT ora_sysdate()", "SELECT ora_nextval('MARVA.S')", "SELECT ora_call(1, ?1)",
        "SELECT ora_date_add(?1, -(?2))", "SELECT ora_round(?1, 0.5)", "SELECT (?1 + 1)", "SELECT ora_upper(?1) FROM t",
        "SELECT upper(?1)", "SELECT ora_to_date(?1"})
    EXPECT_EQ(NativeValue::FromSelect(sql), nullptr) << sql;
}

class NativeValueEngineTest : public EngineTest {};

// In PL/SQL the expression is worked out without SQLite; a select of the same
// expression from dual goes through SQLite: both give the same value or error.
TEST_F(NativeValueEngineTest, PlsqlExpressionsGiveWhatTheirSelectGives) {
  const std::string expressions[] = {"to_date(:x)",     "to_date(:x) + 1", "to_date(:x, 'DD.MM.YYYY')",
                                     "nvl(:x, 'none')", "upper(trim(:x))", "to_char(to_date(:x), 'DD.MM.YYYY')",
                                     "to_date(:x, :f)", "1 + to_date(:x)"};
  const std::vector<std::pair<Variant, Variant>> values = {{Variant::Null(), Variant::Null()},
                                                           {Variant(""), Variant("")},
                                                           {Variant("21.12.26"), Variant("DD.MM.RR")},
                                                           {Variant("31.02.2026"), Variant("DD.MM.YYYY")},
                                                           {Variant("abc"), Variant("YYYY")},
                                                           {Variant::FromDateTime(46000.5), Variant("DD.MM.YYYY")},
                                                           {Variant(int64_t{20261221}), Variant("YYYYMMDD")}};
  for (const char* format : {"DD.MM.RR", "DD.MM.YYYY HH24:MI"}) {
    Exec(std::string("alter session set nls_date_format = '") + format + "'");
    for (const std::string& e : expressions)
      for (const auto& [x, f] : values) {
        const std::map<std::string, Variant> binds = {{"X", x}, {"F", f}, {"R", Variant::Null()}};
        const std::string plsql = "begin :r := " + e + "; end;";
        const std::string select = "begin select " + e + " into :r from dual; end;";
        const std::string where = e + " of " + x.AsTextOr("<null>") + " in " + format;
        const std::string error = Error(select, binds);
        EXPECT_EQ(Error(plsql, binds), error) << where;
        if (!error.empty()) continue;
        const Variant bySql = Exec(select, binds).at("R");
        const Variant native = Exec(plsql, binds).at("R");
        EXPECT_EQ(native.GetType(), bySql.GetType()) << where;
        EXPECT_EQ(native.AsTextOr("<null>"), bySql.AsTextOr("<null>")) << where;
      }
  }
}

}  // namespace
