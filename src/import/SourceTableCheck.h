#pragma once

#include "import/uNeltMarvaTypes.h"
#include "platform/bde/DataSource.h"
#include "platform/bde/Query.h"

#include <functional>
#include <string>

class TTable;

// The local query with which a data object checks its own source table as a whole
// (the data object's SourceQuery, linked to the table through SourceLink). A check
// is a local-SQL text over the table's database and a rule that turns each result
// row into a report line; any line makes the check fail.
class TSourceTableCheck {
 public:
  // The report line of the query's current row; "" when the row is in order.
  using TRowLine = std::function<std::string(TQuery& row)>;

  TSourceTableCheck();
  TSourceTableCheck(const TSourceTableCheck&) = delete;
  TSourceTableCheck& operator=(const TSourceTableCheck&) = delete;

  TQuery& SourceQuery() { return sourceQuery_; }
  TDataSource& SourceLink() { return sourceLink_; }

  // Opens `table` when it is closed, links the query to it and runs `sql` under the
  // table's database name. Every row's line is collected in order; when any were,
  // they go to `messager` in one AddMessage, filled into the one "%s" of
  // `errorTemplate`, and the result is false. The query is closed on every path;
  // errors of the query pass on.
  bool Run(TTable& table, const std::string& sql, const TRowLine& lineOfRow, const std::string& errorTemplate,
           IExpImpMessager& messager);

 private:
  // The link first, so that the query that reads through it goes first.
  TDataSource sourceLink_;
  TQuery sourceQuery_;
};
