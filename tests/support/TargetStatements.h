#pragma once

// The statement texts the import sends to the target, exactly as the program
// writes them (lines joined by CR LF), so the stand-in schema is tried with them.
// The pupil texts are long enough to be taken from the import itself.
#include "import/MarvaPupilStatements.h"

#include <string>

inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline const std::string kDepartmentSelect = Crlf(R"sql(select rowid, d.*  from department d)sql");
inline const std::string kDepartmentInsert = Crlf(R"sql(begin
  pck_department.department_insert(o_doa__rowid => :doa__rowid,
                                 i_department_id => get_unique_12,
                                 i_study_year_id => :study_year_id,
                                 i_cabinet_id => :cabinet_id,
                                 i_parallel_id => :parallel_id,
                                 i_educational_language_id => case when nvl(:educational_language_id, 1) = 2 then 2 else 1 end,
                                 i_is_under_school => 0,
                                 i_department_name => :department_name,
                                 i_department_short_name => :department_short_name,
                                 i_pupil_count => nvl(:pupil_count, 0),
                                 i_specialization => NULL,
                                 i_study_class_type_id => 6,
                                 i_study_plan_id =>NULL,
                                 i_alpha => :alpha,
                                 i_lesson_session_id =>NULL);
end;)sql");
inline const std::string kDepartmentUpdate = Crlf(R"sql(begin
  pck_department.department_update(i_department_id => :department_id,
                                   i_study_year_id => :study_year_id,
                                   i_cabinet_id => :cabinet_id,
                                   i_parallel_id => :parallel_id,
                                   i_educational_language_id => :educational_language_id,
                                   i_is_under_school => :is_under_school,
                                   i_department_name => :department_name,
                                   i_department_short_name => :department_short_name,
                                   i_pupil_count => :pupil_count,
                                   i_specialization => :specialization,
                                   i_study_class_type_id => :study_class_type_id,
                                   i_study_plan_id => :study_plan_id,
                                   i_alpha => :alpha,
                                   i_lesson_session_id => :lesson_session_id);
end;)sql");
inline const std::string kCabinetByName = Crlf(R"sql(select c.cabinet_id
  from cabinet c
where c.cabinet_name = :cabinet_name
  and rownum = 1)sql");
inline const std::string kPupilSelect = Crlf(PupilSelectText());
inline const std::string kPupilInsert = Crlf(PupilInsertText());
inline const std::string kPupilUpdate = Crlf(PupilUpdateText());
inline const std::string kSchemaInstalled = Crlf(R"sql(select 1 from all_users au where au.username = :SCHEM)sql");
inline const std::string kCurrentStudyYear = Crlf(R"sql(select pck_setting.get_study_year study_year
  from dual)sql");
inline const std::string kSchool = Crlf(R"sql(select pck_setting.get_school_id school_id,
       pck_setting.get_school_name school_name
  from dual)sql");
inline const std::string kDefaultCabinet = Crlf(R"sql(select c.cabinet_id, c.cabinet_name
  from cabinet c
 where rownum = 1)sql");
inline const std::string kStudyYears = Crlf(R"sql(select study_year_id, 
  study_year_name       
from dict_study_year
where is_used = 1
order by study_year_name)sql");
// Lines joined by single carriage returns, as the after-logon step writes it.
inline const std::string kTraceAndSeed =
    "begin\r  execute immediate 'alter session set tracefile_identifier='||user||'_'||to_char(sysdate, "
    "'yyyymmddhh24mi');\r  dbms_random.initialize(:Seed);\rend;";
inline const std::string kSessionSettings[] = {"alter session set nls_sort=UKRAINIAN",
                                               "alter session set NLS_TERRITORY = UKRAINE",
                                               "alter session set nls_date_format='dd.mm.yyyy hh24:mi:ss'"};
