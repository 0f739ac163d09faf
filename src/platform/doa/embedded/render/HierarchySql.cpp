#include "platform/doa/embedded/OraErrors.h"
#include "platform/doa/embedded/language/SqlText.h"
#include "platform/doa/embedded/render/RenderScope.h"
#include "platform/doa/embedded/render/SqlRenderer.h"

// A hierarchical query reads its table through a recursive query: the rows start
// with are the roots, and each row's children are the rows connect by joins to it,
// prior reading the parent. Every row carries its level, the rowids of its
// ancestors (a row among them is a loop: ORA-01436, or under nocycle no child), a key
// of its siblings' ranks from the root down that orders the rows depth first, and
// the values of connect_by_root, sys_connect_by_path and prior (its parent's, null
// for a root) that the select list, where and order by read. The where clause then
// filters the rows so connected, as on the server.

namespace {

bool IsCarried(const Expr& e) {
  return (e.kind == ExprKind::Unary && (e.text == "CONNECT_BY_ROOT" || e.text == "PRIOR")) ||
         (e.kind == ExprKind::Call && e.names.size() == 1 && e.names[0] == "SYS_CONNECT_BY_PATH");
}

// The carried expressions of the expression, outside its subqueries.
void CollectCarried(const Expr& e, std::vector<const Expr*>& out) {
  if (IsCarried(e)) {
    out.push_back(&e);
    return;
  }
  for (const ExprPtr& arg : e.args)
    if (arg) CollectCarried(*arg, out);
}

// Whether the expression reads prior, outside its subqueries.
bool ReadsPrior(const Expr& e) {
  if (e.kind == ExprKind::Unary && e.text == "PRIOR") return true;
  for (const ExprPtr& arg : e.args)
    if (arg && ReadsPrior(*arg)) return true;
  return false;
}

}  // namespace

std::string SqlRenderer::HierarchyFrom(const Query& q, const ResolvedTable& table, bool positional,
                                       const std::string& alias, const std::string& sqlAlias, Scope* outer,
                                       Hierarchy& h) {
  hierarchy_ = &h;  // level, prior and the values carried, for start with and connect by too
  const std::string cte = "\"ora$h" + std::to_string(++aliasCounter_) + "\"";
  Scope::Entry source;  // its columns by their names in the rendered text
  source.alias = alias;
  source.columns = table.columns;
  source.positional = positional;
  auto scopeOf = [&](const std::string& sql) {
    Scope s;
    s.parent = outer;
    s.manyRows = true;
    s.entries.push_back(source);
    s.entries.back().sqlAlias = sql;
    return s;
  };
  std::string columns;
  for (size_t i = 0; i < table.columns.size(); ++i) AppendListItem(columns, ", ", source.ColumnSql(i));
  auto columnsOf = [&](const std::string& from) {
    std::string out;
    for (size_t i = 0; i < table.columns.size(); ++i) AppendListItem(out, ", ", from + "." + source.ColumnSql(i));
    return out;
  };

  // The table with each row's rowid and its rank among the rows by the sibling order.
  Scope base = scopeOf("\"b\"");
  std::string siblings;
  if (q.orderSiblings)
    for (const OrderItem& item : q.orderBy) {
      const Typed key = Render(*item.expr, &base);
      AppendListItem(siblings, ", ", SortTerm(key.sql, key) + OrderDirection(item));
    }
  // A table without rowids (dual, a view) numbers its rows instead: the base is read
  // whole once per reference, always in the same order, so the numbers stay each row's.
  const std::string rowId = table.hasRowid ? "\"b\".rowid" : "\"b\".\"ora$n\"";
  const std::string from =
      table.hasRowid ? table.sqlFrom : "(SELECT *, row_number() OVER () AS \"ora$n\" FROM " + table.sqlFrom + ")";
  AppendListItem(siblings, ", ", rowId);
  const std::string baseSql = "(SELECT " + columnsOf("\"b\"") + ", " + rowId +
                              " AS \"ora$rid\", row_number() OVER (ORDER BY " + siblings + ") AS \"ora$sib\" FROM " +
                              from + " \"b\")";

  std::vector<const Expr*> carried;
  for (const SelectItem& item : q.items)
    if (item.expr) CollectCarried(*item.expr, carried);
  if (q.where) CollectCarried(*q.where, carried);
  for (const OrderItem& item : q.orderBy) CollectCarried(*item.expr, carried);

  // The roots.
  Scope root = scopeOf("\"r\"");
  h.levelSql = "1";
  std::string anchor = "SELECT " + columnsOf("\"r\"") +
                       ", \"r\".\"ora$rid\", 1, printf('%010d', \"r\".\"ora$sib\"), '/' || \"r\".\"ora$rid\" || '/'";
  std::string carriedNames;
  std::vector<Typed> rootValues;
  for (size_t i = 0; i < carried.size(); ++i) {
    const Expr& e = *carried[i];
    Typed value = Render(*e.args[0], &root);
    carriedNames += ", \"ora$c" + std::to_string(i + 1) + "\"";
    if (e.kind == ExprKind::Unary) {
      anchor += e.text == "PRIOR" ? ", NULL" : ", " + value.sql;  // a root has no parent
    } else {
      if (e.args.size() != 2) ThrowOra(909, "invalid number of arguments");
      anchor += ", ora_concat(" + Render(*e.args[1], &root).sql + ", " + value.sql + ")";
      value.type = OraType::Varchar2(4000);
    }
    rootValues.push_back(value);
  }
  anchor += " FROM " + baseSql + " \"r\"";
  if (q.startWith) anchor += " WHERE " + RenderCondition(*q.startWith, &root).sql;

  // The children of each row.
  Scope parent = scopeOf("\"p\""), child = scopeOf("\"c\"");
  h.prior = &parent;
  h.levelSql = "(\"p\".\"ora$level\" + 1)";
  const std::string seen = "instr(\"p\".\"ora$visited\", '/' || \"c\".\"ora$rid\" || '/')";
  std::string step = "SELECT " + columnsOf("\"c\"") +
                     ", \"c\".\"ora$rid\", \"p\".\"ora$level\" + 1, \"p\".\"ora$key\" || printf('%010d', "
                     "\"c\".\"ora$sib\"), \"p\".\"ora$visited\" || \"c\".\"ora$rid\" || '/'";
  for (size_t i = 0; i < carried.size(); ++i) {
    const std::string name = "\"p\".\"ora$c" + std::to_string(i + 1) + "\"";
    const Expr& e = *carried[i];
    if (e.kind == ExprKind::Unary)
      step += ", " + (e.text == "PRIOR" ? Render(*e.args[0], &parent).sql : name);
    else
      step +=
          ", ora_concat(" + name + ", " + Render(*e.args[1], &child).sql + ", " + Render(*e.args[0], &child).sql + ")";
  }
  // A loop is a row met again among its ancestors by what prior reads; a condition
  // without prior (connect by level <= n, the row generator) ends by itself.
  step += " FROM " + cte + " \"p\" JOIN " + baseSql + " \"c\" ON " + RenderCondition(*q.connectBy, &child).sql;
  if (ReadsPrior(*q.connectBy)) step += " AND " + (q.noCycle ? seen + " = 0" : "ora_connect_by_loop(" + seen + ") = 0");
  h.prior = nullptr;

  h.levelSql = sqlAlias + ".\"ora$level\"";
  h.orderKey = sqlAlias + ".\"ora$key\"";
  for (size_t i = 0; i < carried.size(); ++i)
    h.carried.emplace_back(carried[i], Typed{sqlAlias + ".\"ora$c" + std::to_string(i + 1) + "\"", rootValues[i].type});
  return "(WITH RECURSIVE " + cte + "(" + columns + ", \"ora$rid\", \"ora$level\", \"ora$key\", \"ora$visited\"" +
         carriedNames + ") AS (" + anchor + " UNION ALL " + step + ") SELECT * FROM " + cte + ")";
}

std::optional<SqlRenderer::Typed> SqlRenderer::RenderHierarchical(const Expr& e) {
  const bool level = e.kind == ExprKind::Name && e.names.size() == 1 && e.names[0] == "LEVEL";
  const bool prior = e.kind == ExprKind::Unary && e.text == "PRIOR" && hierarchy_ && hierarchy_->prior;
  if (!level && !prior && !IsCarried(e)) return std::nullopt;
  if (level) {
    if (!hierarchy_) ThrowOra(1788, "CONNECT BY clause required in this query block");
    return Typed{hierarchy_->levelSql, OraType::Number()};
  }
  if (prior) return Render(*e.args[0], hierarchy_->prior);
  if (hierarchy_)
    for (const auto& [expr, value] : hierarchy_->carried)
      if (expr == &e) return value;
  if (e.kind == ExprKind::Call) ThrowOra(30002, "SYS_CONNECT_BY_PATH function is not allowed here");
  ThrowOra(976, "Specified pseudocolumn or operator not allowed here.");
}
