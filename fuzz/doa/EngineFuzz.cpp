#include "core/Text.h"
#include "platform/doa/embedded/EmbeddedEngine.h"
#include "platform/doa/embedded/OraErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// Runs any text as a statement or block on a small schema: it either works or
// fails with a server error ("ORA-..."); a crash or any other exception is a fault.
// Texts with loops are skipped: an endless loop is the user's, as on the server.
namespace {

EmbeddedEngine& Engine() {
  static std::unique_ptr<EmbeddedEngine> engine = [] {
    std::string path =
        (std::filesystem::temp_directory_path() / ("nelt3-engine-fuzz-" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(path);
    EmbeddedEngine::CreateFile(path, "marva", "secret");
    auto e = std::make_unique<EmbeddedEngine>(path);
    e->Logon("marva", "secret");
    for (const char* text : {
             "create table t (id number(5) primary key, name varchar2(10) not null, d date)",
             "create table c (id number primary key, t_id number references t, v varchar2(20))",
             "insert into t values (1, 'one', sysdate)",
             "insert into c values (1, 1, 'x')",
             "create or replace package p is procedure ins(o_id out number, i_name in varchar2 := 'n'); "
             "function f(a number) return number; end;",
             "create or replace package body p is procedure ins(o_id out number, i_name in varchar2 := 'n') is "
             "begin insert into t (id, name) values (nvl((select max(id) from t), 0) + 1, i_name) returning id into "
             "o_id; "
             "end; function f(a number) return number is begin return f(a + 1); end; end;",
         })
      e->Prepare(text)->Execute();
    e->Commit();
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string upper = UpperAscii(text);
  if (upper.find("LOOP") != std::string::npos) return 0;
  EmbeddedEngine& engine = Engine();
  try {
    auto stmt = engine.Prepare(text);
    for (const std::string& name : stmt->VariableNames()) stmt->SetVariable(name, "1");
    stmt->Execute();
  } catch (const EOracleError& e) {
    if (OraCodeOf(e.what()) == 0) std::abort();
  }
  engine.Rollback();
  engine.TakeOutput();
  return 0;
}
