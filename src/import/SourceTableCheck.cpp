#include "import/SourceTableCheck.h"

#include "core/Format.h"
#include "platform/bde/Table.h"

TSourceTableCheck::TSourceTableCheck() { sourceQuery_.SetDataSource(&sourceLink_); }

bool TSourceTableCheck::Run(TTable& table, const std::string& sql, const TRowLine& lineOfRow,
                            const std::string& errorTemplate, IExpImpMessager& messager) {
  if (!table.Active()) table.Open();
  sourceLink_.SetDataSet(&table);
  sourceQuery_.Close();
  sourceQuery_.SetDatabaseName(table.DatabaseName());
  sourceQuery_.SQL().SetText(sql);

  std::string lines;
  {
    // Closes the query however the walk ends.
    struct TCloseQuery {
      TQuery& query;
      ~TCloseQuery() { query.Close(); }
    } closeQuery{sourceQuery_};
    sourceQuery_.Open();
    for (sourceQuery_.First(); !sourceQuery_.Eof(); sourceQuery_.Next()) lines += lineOfRow(sourceQuery_);
  }
  if (lines.empty()) return true;
  messager.AddMessage(Format(errorTemplate, {lines}));
  return false;
}
