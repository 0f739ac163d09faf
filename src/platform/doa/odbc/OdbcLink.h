#pragma once

#include "platform/doa/odbc/OdbcConnectString.h"

#include <sql.h>

#include <memory>
#include <string>

// The environment and connection handles of one logon. The connection and each
// of its statements share it, so that a statement's handle never outlives the
// connection it was made on.
class TOdbcLink {
 public:
  // Connects in manual-commit mode: a data source by SQLConnect, a connection
  // string by SQLDriverConnect. Every copy of the password is overwritten before
  // the constructor returns or throws.
  explicit TOdbcLink(TOdbcLogon logon);
  // Rolls back what was not committed before it disconnects: a lost or closed
  // connection never keeps half of a unit of work.
  ~TOdbcLink();
  TOdbcLink(const TOdbcLink&) = delete;
  TOdbcLink& operator=(const TOdbcLink&) = delete;

  SQLHDBC Connection() const { return dbc_; }
  void EndTransaction(SQLSMALLINT completion);
  // Whether the driver hands a bound column's value over again by SQLGetData.
  bool GetsDataOfBoundColumns() const { return getsDataOfBoundColumns_; }

 private:
  SQLRETURN Connect(const TOdbcLogon& logon);
  void Release();

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
  bool getsDataOfBoundColumns_ = false;
};

using TOdbcLinkPtr = std::shared_ptr<TOdbcLink>;
