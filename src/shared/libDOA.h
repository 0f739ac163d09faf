#pragma once

#include "core/StringList.h"
#include "core/Variant.h"
#include "platform/doa/OracleDataSet.h"
#include "platform/doa/OracleQuery.h"
#include "platform/doa/OracleSession.h"

#include <memory>
#include <string>
#include <vector>

// Runs `sql` on `session` with one variable per name (with or without the colon),
// typed after the value at the same position, and hands back the executed query:
// a select stands on its first row, Eof when none came back. With no names, or an
// empty first name, no variable is declared. Failures pass on; no query is left.
std::unique_ptr<TOracleQuery> OpenQuery(const std::string& sql, const std::vector<std::string>& names,
                                        TOracleSession& session, const std::vector<Variant>& values);

// The variable type declared for a value: whole numbers that fit 32 bits as
// integer, floats as float, dates as date, everything else as text. No value is
// ever made a substitution variable.
TOracleVarType VarTypeToOracleType(const Variant& value);

// Fills `target` with one line per record of `dataSet`: the text of `nameField`,
// with the integer of `keyField` as the line's key, ordered by `orderText` (the
// name field when empty). Any failure becomes "Помилка при ініціалізації довідника "
// + the data set's name + CR + the failure's message.
void LoadDictionary(TOracleDataSet& dataSet, TStringList& target, const std::string& nameField,
                    const std::string& orderText, const std::string& keyField);

// Reopens an open data set with the variable "order_by" set to `orderText`
// ("order by " put in front unless the text holds "order by"). Does nothing for
// an empty text, a closed data set or one without that variable.
void SetOrderBy(TOracleDataSet& dataSet, const std::string& orderText);

// Writes the cached changes of every data set in one transaction through the
// first one's session, commits when `commit` is set, and clears the modified
// flags when `reset` is set. False for an empty list. Failures pass on, with
// the transaction rolled back for a database error.
bool ApplyDataSets(const std::vector<TOracleDataSet*>& dataSets, bool commit, bool reset);

// ApplyDataSets that reports its failure to the user and returns false after
// rolling back; the modified flags stay raised then. A silent abort passes on.
bool SaveDataSets(const std::vector<TOracleDataSet*>& dataSets, bool commit, bool reset);

// Sets the modified flag of every extended data set whose flag differs.
void ResetModified(const std::vector<TOracleDataSet*>& dataSets, bool value);

// True when `text` begins with "ORA-" (case matters).
bool IsOraError(const std::string& text);
