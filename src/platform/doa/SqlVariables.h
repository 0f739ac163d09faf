#pragma once

#include <string>
#include <string_view>
#include <vector>

// One `:name` in a statement text.
struct TSqlVariableRef {
  std::string name;  // upper case, without the colon
  size_t position;   // of the colon, in bytes
  size_t length;     // of ":name", in bytes
};

// Every `:name` of `text`, in order: a colon outside quotes ('...' and "...") and
// comments (/* ... */ and -- to the end of the line) begins a name, which runs over
// letters of any alphabet, digits and "_", "$", "#". A colon followed by any other
// character (as in ":=") is no variable.
std::vector<TSqlVariableRef> ScanSqlVariables(const std::string& text);

// The names of the variables of `text`, each once, in the order of first appearance.
std::vector<std::string> SqlVariableNames(const std::string& text);

// `name` upper-cased and without a leading colon: the form variables are kept in.
std::string NormalVariableName(const std::string& name);
// True when NormalVariableName would give `name` back unchanged, told without making it.
bool IsNormalVariableName(std::string_view name);
