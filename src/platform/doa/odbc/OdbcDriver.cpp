#include "platform/doa/odbc/OdbcDriver.h"

#include "platform/doa/odbc/OdbcConnectString.h"
#include "platform/doa/odbc/OdbcLink.h"
#include "platform/doa/odbc/OdbcStatement.h"

#include <sqlext.h>

namespace {

class TOdbcConnection : public IDriverConnection {
 public:
  explicit TOdbcConnection(TOdbcLinkPtr link) : link_(std::move(link)) {}

  std::unique_ptr<IDriverStatement> Prepare(const std::string& text) override {
    return std::make_unique<TOdbcStatement>(link_, text);
  }
  void Commit() override { link_->EndTransaction(SQL_COMMIT); }
  void Rollback() override { link_->EndTransaction(SQL_ROLLBACK); }

 private:
  TOdbcLinkPtr link_;
};

class TOdbcDriver : public IDriver {
 public:
  std::unique_ptr<IDriverConnection> Connect(const TLogonParams& params) override {
    auto link = std::make_shared<TOdbcLink>(OdbcLogonFor(params.target, params.username, params.password));
    return std::make_unique<TOdbcConnection>(std::move(link));
  }
};

}  // namespace

std::unique_ptr<IDriver> MakeOdbcDriver() { return std::make_unique<TOdbcDriver>(); }

void RegisterOdbcDriver() { RegisterDriver("odbc", MakeOdbcDriver); }
