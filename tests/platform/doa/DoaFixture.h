#pragma once

#include "SqliteTestDriver.h"
#include "TempDir.h"
#include "platform/doa/OracleQuery.h"
#include "platform/doa/OracleSession.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

// A session on a fresh SQLite file with a small school schema.
class DoaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSqliteTestDriver();
    session.LogonUsername = "tester";
    session.LogonDatabase = ConnectString();
    session.Connect();
    for (const char* ddl : {
             "create table department (department_id varchar2(12) not null primary key,"
             " school_id number(9) not null, study_year_id number(9), parallel_id number(9),"
             " alpha varchar2(1), department_name varchar2(10) not null, rate number(5,2), opened date)",
             "create table pupil (pupil_id varchar2(12) not null, anketa_code varchar2(20) unique,"
             " last_name varchar2(30) not null, address_of_location varchar2(50))",
             "create table dict_messages (constraint_name varchar2(30), error_message varchar2(200))",
         })
      Exec(ddl);
    session.Commit();
  }

 public:
  std::string ConnectString() const { return "sqlite:" + (dir / "target.db").string(); }

  // Runs one statement with name/value pairs bound as text variables.
  void Exec(const std::string& text, std::initializer_list<std::pair<const char*, Variant>> values = {}) {
    TOracleQuery query(&session);
    query.SetText(text);
    for (const auto& [name, value] : values) {
      query.DeclareVariable(name, TOracleVarType::otString);
      query.SetVariable(name, value);
    }
    query.Execute();
  }

  // The first column of the first row of a select, null without rows.
  Variant Scalar(const std::string& text) {
    TOracleQuery query(&session);
    query.SetText(text);
    query.Execute();
    return query.Eof() ? Variant::Null() : query.Field(0);
  }

  TempDir dir;
  TOracleSession session;
};
