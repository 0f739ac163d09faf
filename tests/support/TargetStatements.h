#pragma once

// The statement texts the import sends to the target, exactly as the program
// writes them (lines joined by CR LF), so the stand-in schema is tried with them.
// The class and pupil texts are taken from the import itself.
#include "import/MarvaDepartmentStatements.h"
#include "import/MarvaPupilStatements.h"

#include <string>

// Every line break as CR LF, whether the text had LF or CR LF.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += c;
  }
  return out;
}

inline const std::string kDepartmentSelect = Crlf(DepartmentSelectText());
inline const std::string kDepartmentInsert = Crlf(DepartmentInsertText());
inline const std::string kDepartmentUpdate = Crlf(DepartmentUpdateText());
inline const std::string kCabinetByName = Crlf(CabinetByNameText());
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
