#include "data/dataSynonym.h"

const std::string& SynonymScript() {
  static const std::string script = R"(declare
  -- Targets of the user's synonyms into the schema that no role grants any more.
  cursor RedundantSynListForSimplUser is
    select us.table_name
      from user_synonyms us
     where us.table_owner = :STORAGE_SCHEMA
       and us.table_name not like 'BIN$%'
    minus
    select distinct rtp.table_name
      from role_tab_privs rtp
     where rtp.owner = :STORAGE_SCHEMA
       and rtp.privilege in ('SELECT', 'INSERT', 'UPDATE', 'DELETE', 'EXECUTE');
  -- Granted objects that neither a synonym of the user nor its view's table covers.
  cursor NecessarySynListForSimplUser is
    select distinct rtp.table_name
      from role_tab_privs rtp
     where rtp.owner = :STORAGE_SCHEMA
       and rtp.privilege in ('SELECT', 'INSERT', 'UPDATE', 'DELETE', 'EXECUTE')
       and rtp.table_name not like 'BIN$%'
       and rtp.table_name not in (select us.table_name
                                    from user_synonyms us
                                   where us.table_owner = :STORAGE_SCHEMA
                                  union
                                  select 'UMV_' || us.table_name
                                    from user_synonyms us
                                   where us.table_owner = :STORAGE_SCHEMA);
  -- A root user reaches the tables themselves, not the views over them.
  cursor RedundantViewSynListForRoot is
    select us.table_name
      from user_synonyms us
     where us.table_owner = :STORAGE_SCHEMA
       and us.table_name like 'UMV_%'
       and us.table_name not like 'BIN$%';
  cursor NecessarySynListForRoot is
    select distinct rtp.table_name
      from role_tab_privs rtp
     where rtp.owner = :STORAGE_SCHEMA
       and rtp.table_name not like 'UMV_%'
       and rtp.table_name not like 'BIN$%'
       and rtp.privilege in ('SELECT', 'INSERT', 'UPDATE', 'DELETE', 'EXECUTE')
    minus
    select us.table_name
      from user_synonyms us
     where us.table_owner = :STORAGE_SCHEMA;
begin
  if user <> :STORAGE_SCHEMA then
    if dbms_session.is_role_enabled('UM_' || :STORAGE_SCHEMA || '_ROOT_RO') then
      for syn in RedundantViewSynListForRoot loop
        execute immediate 'drop synonym "' || substr(syn.table_name, instr(syn.table_name, '_') + 1) || '"';
      end loop;
      for obj in NecessarySynListForRoot loop
        execute immediate 'create synonym "' || obj.table_name || '" for "' || :STORAGE_SCHEMA || '"."' ||
                          obj.table_name || '"';
      end loop;
    else
      for syn in RedundantSynListForSimplUser loop
        if substr(syn.table_name, 1, 4) = 'UMV_' then
          execute immediate 'drop synonym "' || substr(syn.table_name, instr(syn.table_name, '_') + 1) || '"';
        else
          execute immediate 'drop synonym "' || syn.table_name || '"';
        end if;
      end loop;
      for obj in NecessarySynListForSimplUser loop
        if substr(obj.table_name, 1, 4) = 'UMV_' then
          execute immediate 'create synonym "' || substr(obj.table_name, instr(obj.table_name, '_') + 1) ||
                            '" for "' || :STORAGE_SCHEMA || '"."' || obj.table_name || '"';
        else
          execute immediate 'create synonym "' || obj.table_name || '" for "' || :STORAGE_SCHEMA || '"."' ||
                            obj.table_name || '"';
        end if;
      end loop;
    end if;
  end if;
end;)";
  return script;
}

TdmSynonym::TdmSynonym() {
  TStringList lines;
  lines.SetText(SynonymScript());
  scSynonimSQL.SetStrings(lines);
}
