-- The school and the current study year this database serves.
create or replace package pck_setting is
  function get_school_id return number;
  function get_school_name return varchar2;
  -- The current study year's key of dict_study_year, as text.
  function get_study_year return varchar2;
end pck_setting;
/

create or replace package body pck_setting is
  function get_value(i_setting_name in varchar2) return varchar2 is
    v_value setting.setting_value%type;
  begin
    select s.setting_value into v_value from setting s where s.setting_name = i_setting_name;
    return v_value;
  exception
    when NO_DATA_FOUND then
      return null;
  end;

  function get_school_id return number is
  begin
    return to_number(get_value('SCHOOL_ID'));
  end;

  function get_school_name return varchar2 is
    v_name school.school_name%type;
  begin
    select s.school_name into v_name from school s where s.school_id = get_school_id;
    return v_name;
  exception
    when NO_DATA_FOUND then
      return null;
  end;

  function get_study_year return varchar2 is
  begin
    return get_value('STUDY_YEAR_ID');
  end;
end pck_setting;
/

-- A new key of 12 characters for a row the server makes (a class).
create or replace function get_unique_12 return varchar2 is
  v_next number;
begin
  select seq_unique_12.nextval into v_next from dual;
  return 'M' || substr('00000000000' || to_char(v_next), -11);
end;
/
