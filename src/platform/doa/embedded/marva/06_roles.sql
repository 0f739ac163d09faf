-- A school user reads through synonyms and writes only through the packages.
create role um_marva_user;
-- Its users log on through the role, as a server's user needs CREATE SESSION to.
grant create session to um_marva_user;
grant select on dict_country to um_marva_user;
grant select on dict_study_year to um_marva_user;
grant select on dict_messages to um_marva_user;
grant select on umv_school to um_marva_user;
grant select on cabinet to um_marva_user;
grant select on department to um_marva_user;
grant select on pupil to um_marva_user;
grant select on pupil_parent to um_marva_user;
grant select on pupil_privilege to um_marva_user;
grant select on hist_pupil_state to um_marva_user;
grant execute on pck_setting to um_marva_user;
grant execute on pck_department to um_marva_user;
grant execute on pck_pupil to um_marva_user;
grant execute on get_unique_12 to um_marva_user;

-- The root role reads every table itself, not through the school's views.
create role um_marva_root_ro;
grant create session to um_marva_root_ro;
grant select on dict_country to um_marva_root_ro;
grant select on dict_study_year to um_marva_root_ro;
grant select on dict_messages to um_marva_root_ro;
grant select on school to um_marva_root_ro;
grant select on setting to um_marva_root_ro;
grant select on cabinet to um_marva_root_ro;
grant select on department to um_marva_root_ro;
grant select on pupil to um_marva_root_ro;
grant select on pupil_parent to um_marva_root_ro;
grant select on pupil_privilege to um_marva_root_ro;
grant select on hist_pupil_state to um_marva_root_ro;
grant execute on pck_setting to um_marva_root_ro;
