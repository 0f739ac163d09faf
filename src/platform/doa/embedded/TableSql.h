#pragma once

#include "platform/doa/embedded/catalog/Catalog.h"

#include <string>
#include <vector>

// The SQLite text of a table's definition.

// A column as CREATE TABLE declares it: its quoted lower-case name, type and NOT NULL.
std::string ColumnDefinitionSql(const ColumnInfo& column);

// The items between the parentheses of a CREATE TABLE text (columns, then
// constraints), as written; commas inside parentheses, texts and quoted names
// separate none.
std::vector<std::string> TableItems(const std::string& createTableSql);
