-- Study classes. The school is always the one of the settings.
create or replace package pck_department is
  procedure department_insert(o_doa__rowid               out varchar2,
                              i_department_id            in varchar2,
                              i_study_year_id            in number,
                              i_cabinet_id               in number,
                              i_parallel_id              in number,
                              i_educational_language_id  in number,
                              i_is_under_school          in number,
                              i_department_name          in varchar2,
                              i_department_short_name    in varchar2,
                              i_pupil_count              in number,
                              i_specialization           in varchar2,
                              i_study_class_type_id      in number,
                              i_study_plan_id            in number,
                              i_alpha                    in varchar2,
                              i_lesson_session_id        in number);
  procedure department_update(i_department_id            in varchar2,
                              i_study_year_id            in number,
                              i_cabinet_id               in number,
                              i_parallel_id              in number,
                              i_educational_language_id  in number,
                              i_is_under_school          in number,
                              i_department_name          in varchar2,
                              i_department_short_name    in varchar2,
                              i_pupil_count              in number,
                              i_specialization           in varchar2,
                              i_study_class_type_id      in number,
                              i_study_plan_id            in number,
                              i_alpha                    in varchar2,
                              i_lesson_session_id        in number);
end pck_department;
/

create or replace package body pck_department is
  procedure department_insert(o_doa__rowid               out varchar2,
                              i_department_id            in varchar2,
                              i_study_year_id            in number,
                              i_cabinet_id               in number,
                              i_parallel_id              in number,
                              i_educational_language_id  in number,
                              i_is_under_school          in number,
                              i_department_name          in varchar2,
                              i_department_short_name    in varchar2,
                              i_pupil_count              in number,
                              i_specialization           in varchar2,
                              i_study_class_type_id      in number,
                              i_study_plan_id            in number,
                              i_alpha                    in varchar2,
                              i_lesson_session_id        in number) is
    v_school_id school.school_id%type := pck_setting.get_school_id;
  begin
    if v_school_id is null then
      raise_application_error(-20010, 'В настройках не визначена школа');
    end if;
    insert into department (department_id, school_id, study_year_id, cabinet_id, parallel_id, alpha,
                            department_name, department_short_name, educational_language_id,
                            is_under_school, pupil_count, specialization, study_class_type_id,
                            study_plan_id, lesson_session_id)
    values (i_department_id, v_school_id, i_study_year_id, i_cabinet_id, i_parallel_id, i_alpha,
            i_department_name, i_department_short_name, i_educational_language_id,
            i_is_under_school, i_pupil_count, i_specialization, i_study_class_type_id,
            i_study_plan_id, i_lesson_session_id)
    returning rowid into o_doa__rowid;
  end;

  procedure department_update(i_department_id            in varchar2,
                              i_study_year_id            in number,
                              i_cabinet_id               in number,
                              i_parallel_id              in number,
                              i_educational_language_id  in number,
                              i_is_under_school          in number,
                              i_department_name          in varchar2,
                              i_department_short_name    in varchar2,
                              i_pupil_count              in number,
                              i_specialization           in varchar2,
                              i_study_class_type_id      in number,
                              i_study_plan_id            in number,
                              i_alpha                    in varchar2,
                              i_lesson_session_id        in number) is
    v_updated number;
  begin
    update department d
       set d.study_year_id = i_study_year_id,
           d.cabinet_id = i_cabinet_id,
           d.parallel_id = i_parallel_id,
           d.alpha = i_alpha,
           d.department_name = i_department_name,
           d.department_short_name = i_department_short_name,
           d.educational_language_id = i_educational_language_id,
           d.is_under_school = i_is_under_school,
           d.pupil_count = i_pupil_count,
           d.specialization = i_specialization,
           d.study_class_type_id = i_study_class_type_id,
           d.study_plan_id = i_study_plan_id,
           d.lesson_session_id = i_lesson_session_id
     where d.department_id = i_department_id
       and d.school_id = pck_setting.get_school_id;
    v_updated := sql%rowcount;
    if v_updated = 0 then
      raise_application_error(-20011, 'Клас ' || i_department_id || ' не знайдено в цій школі');
    end if;
  end;
end pck_department;
/
