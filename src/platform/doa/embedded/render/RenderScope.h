#pragma once

#include "platform/doa/embedded/render/SqlRenderer.h"

#include <set>
#include <string>
#include <vector>

// The tables a query block reads, as its expressions find their columns.
struct SqlRenderer::Scope {
  struct Entry {
    std::string alias;     // as the statement names it (upper-case), or the table name
    std::string sqlAlias;  // quoted name in the rendered text
    std::vector<ColumnInfo> columns;
    bool hasRowid = false;
    bool positional = false;  // a subquery: its columns are "c1", "c2" ...
    bool outer = false;
    std::vector<KeyColumn> keyColumns = {};  // their keys' texts over sqlAlias's columns
  };
  std::vector<Entry> entries;
  Scope* parent = nullptr;
  std::set<size_t> outerMarks;  // entries whose columns carried (+) in the conjunct being rendered
  bool manyRows = false;        // its expressions may be worked out for many rows in one execution
  // Where set, a select item's lookup of one row by unique key joins its table here.
  std::vector<std::string>* lookupJoins = nullptr;
  int namesRead = 0;  // names rendered as a column (or rowid) of one of its tables
  // Where rows are numbered before they are grouped: the column that holds rownum.
  std::string rownumSql;
};
