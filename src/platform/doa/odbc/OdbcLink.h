#pragma once

#include <sql.h>

#include <memory>
#include <string>

// The environment and connection handles of one logon. The connection and each
// of its statements share it, so that a statement's handle never outlives the
// connection it was made on.
class TOdbcLink {
 public:
  // Connects with `connectString` in manual-commit mode. The string carries the
  // password: it is overwritten before the constructor returns or throws.
  explicit TOdbcLink(std::string connectString);
  // Rolls back what was not committed before it disconnects: a lost or closed
  // connection never keeps half of a unit of work.
  ~TOdbcLink();
  TOdbcLink(const TOdbcLink&) = delete;
  TOdbcLink& operator=(const TOdbcLink&) = delete;

  SQLHDBC Connection() const { return dbc_; }
  void EndTransaction(SQLSMALLINT completion);

 private:
  void Release();

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

using TOdbcLinkPtr = std::shared_ptr<TOdbcLink>;
