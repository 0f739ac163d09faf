#pragma once

#include "import/AliasODBCWorker.h"
#include "platform/bde/Database.h"

#include <memory>
#include <string>

// The database name the source tables of a run are opened under, worked out once
// per folder choice: the folder text itself, or in ODBC mode the name of a data
// source registered for the folder, held open by a database object so that the
// tables reach it without a login. Keeps the worker that registered the data
// source until the next folder choice or its own end.
class TSourceBaseName {
 public:
  TSourceBaseName();
  // Closes the database object, then releases the worker (removing its data source).
  ~TSourceBaseName();
  TSourceBaseName(const TSourceBaseName&) = delete;
  TSourceBaseName& operator=(const TSourceBaseName&) = delete;

  // A folder choice: the folder text as the user sees it; the name is worked out anew.
  void SetFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  // The access mode for the next name worked out; a name already held stays.
  void SetUseOdbc(bool useOdbc) { useOdbc_ = useOdbc; }
  bool UseOdbc() const { return useOdbc_; }
  // The DOS code page the data source of ODBC mode reads unmarked tables in (by
  // default each table's text decides), for the next name worked out.
  void SetDosCodePage(TUnmarkedText dosCodePage) { dosCodePage_ = dosCodePage; }

  // The held name, or a new one: the previous worker released, a new one made for
  // the folder, its name kept; in ODBC mode the database object reconnected under it.
  std::string Get();

  // The database object of ODBC mode (db4FalseLoginPromt).
  const TDatabase& Database() const { return database_; }

 private:
  std::string folder_;
  bool useOdbc_ = false;
  TUnmarkedText dosCodePage_ = TUnmarkedText::DosByText;
  std::string name_;
  std::unique_ptr<CAliasODBCWorker> aliasWorker_;
  TDatabase database_;
};
