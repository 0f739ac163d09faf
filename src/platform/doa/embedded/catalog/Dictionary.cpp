#include "platform/doa/embedded/catalog/Dictionary.h"

#include <map>

namespace {

struct View {
  const char* sql;
  std::vector<ColumnInfo> columns;
};

ColumnInfo Text(const char* name, int width = 128) { return {name, OraType::Varchar2(width), true, ""}; }
ColumnInfo Number(const char* name) { return {name, OraType::Number(), true, ""}; }

// The roles of the session user, through roles granted to roles.
#define USER_ROLES                                                                                        \
  "(with recursive r(role) as (select role from ora$role_grants where grantee = ora_user() union select " \
  "g.role from ora$role_grants g join r on g.grantee = r.role) select role from r)"

const std::map<std::string, View>& Views() {
  static const std::map<std::string, View> views = {
      {"DUAL", {"(select 'X' as \"dummy\")", {Text("DUMMY", 1)}}},
      {"ALL_USERS",
       {"(select name as \"username\", rowid as \"user_id\", created as \"created\" from ora$users)",
        {Text("USERNAME"), Number("USER_ID"), {"CREATED", OraType::Date(), true, ""}}}},
      {"USER_USERS",
       {"(select name as \"username\", rowid as \"user_id\" from ora$users where name = ora_user())",
        {Text("USERNAME"), Number("USER_ID")}}},
      {"USER_SYNONYMS",
       {"(select name as \"synonym_name\", table_owner as \"table_owner\", table_name as \"table_name\", "
        "null as \"db_link\" from ora$synonyms where owner = ora_user())",
        {Text("SYNONYM_NAME"), Text("TABLE_OWNER"), Text("TABLE_NAME"), Text("DB_LINK")}}},
      {"ALL_SYNONYMS",
       {"(select owner as \"owner\", name as \"synonym_name\", table_owner as \"table_owner\", table_name as "
        "\"table_name\" from ora$synonyms where owner in (ora_user(), 'PUBLIC'))",
        {Text("OWNER"), Text("SYNONYM_NAME"), Text("TABLE_OWNER"), Text("TABLE_NAME")}}},
      {"ROLE_TAB_PRIVS",
       {"(select grantee as \"role\", owner as \"owner\", table_name as \"table_name\", null as \"column_name\", "
        "privilege as \"privilege\", 'NO' as \"grantable\" from ora$tab_privs where grantee in " USER_ROLES ")",
        {Text("ROLE"), Text("OWNER"), Text("TABLE_NAME"), Text("COLUMN_NAME"), Text("PRIVILEGE", 40),
         Text("GRANTABLE", 3)}}},
      {"USER_ROLE_PRIVS",
       {"(select ora_user() as \"username\", role as \"granted_role\" from ora$role_grants where grantee = "
        "ora_user())",
        {Text("USERNAME"), Text("GRANTED_ROLE")}}},
      {"NLS_SESSION_PARAMETERS",
       {"(select 'NLS_DATE_FORMAT' as \"parameter\", ora_nls('NLS_DATE_FORMAT') as \"value\" union all "
        "select 'NLS_SORT', ora_nls('NLS_SORT') union all select 'NLS_DATE_LANGUAGE', ora_nls('NLS_DATE_LANGUAGE') "
        "union all select 'NLS_TERRITORY', ora_nls('NLS_TERRITORY') union all "
        "select 'NLS_NUMERIC_CHARACTERS', ora_nls('NLS_NUMERIC_CHARACTERS'))",
        {Text("PARAMETER", 30), Text("VALUE", 64)}}},
      // The character set chr and ascii count in (values/DatabaseCharset.h).
      {"NLS_DATABASE_PARAMETERS",
       {"(select 'NLS_CHARACTERSET' as \"parameter\", 'CL8MSWIN1251' as \"value\" union all "
        "select 'NLS_NCHAR_CHARACTERSET', 'AL16UTF16' union all select 'NLS_LANGUAGE', 'AMERICAN' union all "
        "select 'NLS_TERRITORY', 'AMERICA' union all select 'NLS_NUMERIC_CHARACTERS', '.,')",
        {Text("PARAMETER", 30), Text("VALUE", 64)}}},
      {"SESSION_ROLES", {"(select role as \"role\" from " USER_ROLES ")", {Text("ROLE")}}},
      {"USER_TAB_PRIVS",
       {"(select grantee as \"grantee\", owner as \"owner\", table_name as \"table_name\", privilege as "
        "\"privilege\" from ora$tab_privs where grantee = ora_user() or owner = ora_user())",
        {Text("GRANTEE"), Text("OWNER"), Text("TABLE_NAME"), Text("PRIVILEGE", 40)}}},
      {"USER_OBJECTS",
       {"(select name as \"object_name\", type as \"object_type\" from ora$objects where owner = ora_user())",
        {Text("OBJECT_NAME"), Text("OBJECT_TYPE", 23)}}},
      {"ALL_OBJECTS",
       // The objects the user reaches: its own, those granted to it, its roles or PUBLIC
       // (an index with its table), or all of them with DBA.
       {"(select owner as \"owner\", name as \"object_name\", type as \"object_type\" from ora$objects o "
        "where owner = ora_user() or 'DBA' in " USER_ROLES " or exists (select 1 from ora$tab_privs p where "
        "p.owner || '.' || p.table_name = case when o.type = 'INDEX' then o.source else o.owner || '.' || o.name "
        "end and (p.grantee in (ora_user(), 'PUBLIC') or p.grantee in " USER_ROLES ")))",
        {Text("OWNER"), Text("OBJECT_NAME"), Text("OBJECT_TYPE", 23)}}},
      {"USER_TABLES",
       {"(select name as \"table_name\" from ora$objects where owner = ora_user() and type = 'TABLE')",
        {Text("TABLE_NAME")}}},
      {"USER_TAB_COLUMNS",
       {"(select table_name as \"table_name\", name as \"column_name\", case type_kind when 1 then 'NUMBER' "
        "when 2 then 'VARCHAR2' when 3 then 'CHAR' when 4 then 'DATE' else 'ROWID' end as \"data_type\", "
        "width as \"data_length\", case nullable when 1 then 'Y' else 'N' end as \"nullable\", position as "
        "\"column_id\" from ora$columns where owner = ora_user())",
        {Text("TABLE_NAME"), Text("COLUMN_NAME"), Text("DATA_TYPE"), Number("DATA_LENGTH"), Text("NULLABLE", 1),
         Number("COLUMN_ID")}}},
      // An index keeps "OWNER.TABLE" as its source; a unique one has a constraint of its name.
      {"USER_INDEXES",
       {"(select o.name as \"index_name\", substr(o.source, 1, instr(o.source, '.') - 1) as \"table_owner\", "
        "substr(o.source, instr(o.source, '.') + 1) as \"table_name\", case when exists (select 1 from "
        "ora$constraints c where c.owner = substr(o.source, 1, instr(o.source, '.') - 1) and c.name = o.name and "
        "c.kind = 'U') then 'UNIQUE' else 'NONUNIQUE' end as \"uniqueness\" from ora$objects o where o.owner = "
        "ora_user() and o.type = 'INDEX')",
        {Text("INDEX_NAME"), Text("TABLE_OWNER"), Text("TABLE_NAME"), Text("UNIQUENESS", 9)}}},
  };
  return views;
}

#undef USER_ROLES

}  // namespace

std::optional<ResolvedTable> DictionaryView(const std::string& name) {
  auto it = Views().find(name);
  if (it == Views().end()) return std::nullopt;
  ResolvedTable table;
  table.owner = "SYS";
  table.name = name;
  table.sqlFrom = it->second.sql;
  table.columns = it->second.columns;
  return table;
}
