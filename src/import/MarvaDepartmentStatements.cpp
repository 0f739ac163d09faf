#include "import/MarvaDepartmentStatements.h"

// Lines break with CR LF once TStringList::SetText has split them.

const char* DepartmentSelectText() { return "select rowid, d.*  from department d"; }

const char* DepartmentInsertText() {
  return R"sql(begin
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
end;)sql";
}

const char* DepartmentUpdateText() {
  return R"sql(begin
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
end;)sql";
}

const char* CabinetByNameText() {
  return "select c.cabinet_id\r\n"
         "  from cabinet c\r\n"
         "where c.cabinet_name = :cabinet_name\r\n"
         "  and rownum = 1";
}
