#pragma once

#include <filesystem>
#include <optional>
#include <string>

// How the text of a table without a code page mark is read. Folder access reads
// it as Windows-1251; access through a registered data source as DOS text (the
// mode exists for sources whose text comes out wrong the first way), in the code
// page named, or else decided per table: CP1125, the Ukrainian DOS page, when its
// text holds a byte that is a Ukrainian letter there and a sign no Ukrainian text
// holds in CP866, CP866 otherwise.
enum class TUnmarkedText { Windows1251, DosByText, Cp866, Cp1125 };

// Where the tables of a database name live, and how their unmarked text is read.
struct TSourceLocation {
  std::filesystem::path folder;
  TUnmarkedText unmarkedText = TUnmarkedText::Windows1251;
};

// The folder of a registered data source of DBF tables: the key
// "Software\ODBC\ODBC.INI\<name>" of the current user's registry with SourceType
// "DBF" gives it in SourceDB. nullopt when there is no such data source.
std::optional<std::filesystem::path> DataSourceFolder(const std::string& name);

// A database name is, in this order, an open TDatabase of that name, a
// registered DBF data source, or a folder (the empty name is the working
// folder). Anything else throws EDBEngineError
// 10018 (kUnknownDatabase).
TSourceLocation ResolveDatabaseName(const std::string& databaseName);
// The same without the open databases (what TDatabase itself connects to).
TSourceLocation ResolveConnection(const std::string& databaseName);
