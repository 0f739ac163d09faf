#include "platform/doa/odbc/OdbcStatementText.h"

#include "TempDir.h"
#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/embedded/EmbeddedEngine.h"

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

constexpr SQLSMALLINT kIn = SQL_PARAM_INPUT;
constexpr SQLSMALLINT kOut = SQL_PARAM_OUTPUT;
constexpr SQLSMALLINT kInOut = SQL_PARAM_INPUT_OUTPUT;

TOdbcStatementText Markers(const std::string& text, const std::vector<std::string>& localTypes = {}) {
  return ToOdbcMarkers(ReadOdbcStatement(text), localTypes);
}

}  // namespace

TEST(OdbcStatementText, PlainStatementsGetAMarkerForEveryUse) {
  const struct {
    const char* text;
    const char* expected;
    std::vector<std::string> markers;
  } cases[] = {
      {"select * from t where a = :a and b = :B or a = :a",
       "select * from t where a = ? and b = ? or a = ?",
       {"A", "B", "A"}},
      {"select ':x', \":y\" /* :z */ from t -- :w\nwhere c = :c",
       "select ':x', \":y\" /* :z */ from t -- :w\nwhere c = ?",
       {"C"}},
      {"update t set a = :a where b = :b", "update t set a = ? where b = ?", {"A", "B"}},
      // The words in a literal or a comment are no clause.
      {"insert into t (a, b) values ('returning x into :y', :b) /* returning into :z */",
       "insert into t (a, b) values ('returning x into :y', ?) /* returning into :z */",
       {"B"}},
      {"select :Шкода from dual", "select ? from dual", {"ШКОДА"}},
      // A block without variables goes as it is.
      {"begin null; end;", "begin null; end;", {}},
  };
  for (const auto& c : cases) {
    const TOdbcStatementSource source = ReadOdbcStatement(c.text);
    EXPECT_FALSE(source.wrapped) << c.text;
    const TOdbcStatementText out = ToOdbcMarkers(source, {});
    EXPECT_EQ(out.text, c.expected);
    EXPECT_EQ(out.markers, c.markers) << c.text;
    EXPECT_EQ(out.directions, std::vector<SQLSMALLINT>(c.markers.size(), kIn)) << c.text;
  }
}

TEST(OdbcStatementText, ABlockBindsEachNameOnceIntoALocalAndHandsItBackAtItsEnd) {
  const TOdbcStatementText out = Markers("begin :r := f(:a); :r := :r + :a; end;", {"NUMBER", "VARCHAR2(32767)"});
  EXPECT_EQ(out.text,
            "DECLARE\n"
            "  doa$1 NUMBER;\n"
            "  doa$2 VARCHAR2(32767);\n"
            "BEGIN\n"
            "  doa$1 := ?;\n"
            "  doa$2 := ?;\n"
            "begin doa$1 := f(doa$2); doa$1 := doa$1 + doa$2; end\n"
            ";\n"
            "  ? := doa$1;\n"
            "  ? := doa$2;\n"
            "END;");
  EXPECT_EQ(out.markers, (std::vector<std::string>{"R", "A", "R", "A"}));
  EXPECT_EQ(out.directions, (std::vector<SQLSMALLINT>{kIn, kIn, kOut, kOut}));
}

TEST(OdbcStatementText, ANameABlockUsesOnceIsOneMarkerThatHandsItsValueBack) {
  const struct {
    const char* text;
    const char* expected;
    std::vector<std::string> markers;
    std::vector<SQLSMALLINT> directions;
  } cases[] = {
      {"begin p(:a, :b); end;", "BEGIN\nbegin p(?, ?); end\n;\nEND;", {"A", "B"}, {kInOut, kInOut}},
      {"begin :r := :a || :b; :r := :r || :c; end;",
       "DECLARE\n  doa$1 NUMBER;\nBEGIN\n  doa$1 := ?;\nbegin doa$1 := ? || ?; doa$1 := doa$1 || ?; end\n;\n"
       "  ? := doa$1;\nEND;",
       {"R", "A", "B", "C", "R"},
       {kIn, kInOut, kInOut, kInOut, kOut}},
  };
  for (const auto& c : cases) {
    const TOdbcStatementText out = Markers(c.text, {"NUMBER", "VARCHAR2(32767)", "VARCHAR2(32767)", "DATE"});
    EXPECT_EQ(out.text, c.expected);
    EXPECT_EQ(out.markers, c.markers) << c.text;
    EXPECT_EQ(out.directions, c.directions) << c.text;
  }
}

TEST(OdbcStatementText, AStatementReturningIntoHandsBackItsTargetsOnly) {
  const struct {
    const char* text;
    const char* inner;
  } cases[] = {
      {"insert into t (a) values (:a) returning rowid into :doa__rowid",
       "insert into t (a) values (doa$1) returning rowid into doa$2\n;\n"},
      {"update t set a = 1 where b = :a -- why\nreturning rowid into :doa__rowid;\n",
       "update t set a = 1 where b = doa$1 -- why\nreturning rowid into doa$2\n;\n"},
  };
  for (const auto& c : cases) {
    const TOdbcStatementText out = Markers(c.text, {"NUMBER", "VARCHAR2(32767)"});
    EXPECT_EQ(out.text, std::string("DECLARE\n  doa$1 NUMBER;\n  doa$2 VARCHAR2(32767);\nBEGIN\n  doa$1 := ?;\n"
                                    "  doa$2 := ?;\n") +
                            c.inner + "  ? := doa$2;\nEND;");
    EXPECT_EQ(out.markers, (std::vector<std::string>{"A", "DOA__ROWID", "DOA__ROWID"}));
    EXPECT_EQ(out.directions, (std::vector<SQLSMALLINT>{kIn, kIn, kOut}));
  }
}

// The wrapping block is PL/SQL a server runs: run on the embedded engine (its
// markers turned into numbered variables, as the server's driver binds them by
// position), a block that assigns a variable twice and reads it in between hands
// back the last value, and a name read twice sees one value.
TEST(OdbcStatementText, TheWrappingBlockRunsAsPlsqlAndHandsBackTheLastValue) {
  const TOdbcStatementText out =
      Markers("declare twice number := :a * 2; begin :v := :v + 1; :seen := :v; :v := :v * 10 + twice - :a - :a; end;",
              {"NUMBER", "NUMBER", "NUMBER"});
  std::string text;
  int marker = 0;
  for (char c : out.text) text += c == '?' ? ":m" + std::to_string(++marker) : std::string(1, c);
  ASSERT_EQ(marker, static_cast<int>(out.markers.size()));

  TempDir dir;
  const std::string path = (dir / "wrap.db").string();
  EmbeddedEngine::CreateFile(path, "tester", "Pass-7");
  RegisterEmbeddedDriver();
  TResolvedTarget resolved;
  auto connection = CreateDriverFor("embedded:" + path, resolved)->Connect({"tester", "Pass-7", resolved.target});
  const std::map<std::string, int64_t> inputs = {{"A", 3}, {"V", 4}, {"SEEN", -1}};
  std::vector<TBindVariable> binds;
  for (size_t i = 0; i < out.markers.size(); ++i)
    binds.push_back({"M" + std::to_string(i + 1), TOracleVarType::otInteger,
                     out.directions[i] != kOut ? Variant(inputs.at(out.markers[i])) : Variant::Null()});
  connection->Prepare(text)->Execute(binds);
  std::map<std::string, Variant> handedBack;
  for (size_t i = 0; i < out.markers.size(); ++i)
    if (out.directions[i] != kIn) handedBack[out.markers[i]] = binds[i].value;
  EXPECT_EQ(handedBack.at("V"), Variant(int64_t{50}));
  EXPECT_EQ(handedBack.at("SEEN"), Variant(int64_t{5}));
  EXPECT_EQ(handedBack.at("A"), Variant(int64_t{3}));
}
