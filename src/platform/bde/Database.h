#pragma once

#include "platform/bde/SourceLocation.h"

#include <string>

// A source database object: opened under a data source name (or a folder), it
// lets tables and queries with that database name reach it without a login. An
// open database is found by its name, without regard to case, for as long as it
// stays open.
class TDatabase {
 public:
  TDatabase() = default;
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  const std::string& DatabaseName() const { return databaseName_; }
  // Only while closed (EDatabaseError otherwise).
  void SetDatabaseName(const std::string& name);
  // No login is ever asked for here; the flag is kept for the callers.
  bool LoginPrompt() const { return loginPrompt_; }
  void SetLoginPrompt(bool value) { loginPrompt_ = value; }

  // The DOS code page of the unmarked tables of a data source, CP866 or CP1125;
  // by default (DosByText) each table's text decides. Only while closed.
  TUnmarkedText DosCodePage() const { return dosCodePage_; }
  void SetDosCodePage(TUnmarkedText codePage);

  // Resolves the name to a data source or folder; EDBEngineError 10018 when it is neither.
  void Open();
  void Close();
  bool Connected() const { return connected_; }
  // Where the open database's tables are.
  const TSourceLocation& Location() const { return location_; }

 private:
  std::string databaseName_;
  bool loginPrompt_ = true;
  bool connected_ = false;
  TUnmarkedText dosCodePage_ = TUnmarkedText::DosByText;
  TSourceLocation location_;
};

// The open database of that name, or nullptr.
const TDatabase* FindOpenDatabase(const std::string& name);
