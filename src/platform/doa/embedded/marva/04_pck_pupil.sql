-- Pupils with their parents (type 1 father, 2 mother, 7 guardian), privileges
-- and state history. Keys of pupils and parents are made by the client.
create or replace package pck_pupil is
  procedure pupil_insert(o_doa__rowid                   out varchar2,
                         i_pupil_id                     in varchar2,
                         i_passport_number              in varchar2,
                         i_passport_series              in varchar2,
                         i_passport_organ               in varchar2,
                         i_passport_date                in date,
                         i_birth_certificate_series     in varchar2,
                         i_birth_certificate_number     in varchar2,
                         i_birth_certificate_organ      in varchar2,
                         i_birth_certificate_date       in date,
                         i_date_of_birth                in date,
                         i_sex_id                       in number,
                         i_address_of_location          in varchar2,
                         i_last_name                    in varchar2,
                         i_first_name                   in varchar2,
                         i_middle_name                  in varchar2,
                         i_department_id                in varchar2,
                         i_country_id                   in number,
                         i_anketa_code                  in varchar2,
                         i_pupil_ticket_series          in varchar2,
                         i_pupil_ticket_number          in varchar2,
                         i_postal_code                  in varchar2,
                         i_photo                        in varchar2,
                         i_is_new_photo                 in number,
                         i_phone                        in varchar2,
                         i_note                         in varchar2,
                         i_place_type_id                in number,
                         i_identification_code          in varchar2,
                         i_study_plan_id                in number,
                         i_e_mail                       in varchar2,
                         i_educ_commission_id_1st_grdt  in number,
                         i_school_finish_number_1st_grd in varchar2,
                         i_educ_commission_id_2nd_grdt  in number,
                         i_school_finish_number_2nd_grd in varchar2,
                         i_custom1                      in varchar2,
                         i_custom2                      in varchar2,
                         i_custom3                      in varchar2);
  procedure pupil_update(i_pupil_id                 in varchar2,
                         i_passport_number          in varchar2,
                         i_passport_series          in varchar2,
                         i_passport_organ           in varchar2,
                         i_passport_date            in date,
                         i_birth_certificate_series in varchar2,
                         i_birth_certificate_number in varchar2,
                         i_birth_certificate_organ  in varchar2,
                         i_birth_certificate_date   in date,
                         i_date_of_birth            in date,
                         i_sex_id                   in number,
                         i_address_of_location      in varchar2,
                         i_last_name                in varchar2,
                         i_first_name               in varchar2,
                         i_middle_name              in varchar2,
                         i_department_id            in varchar2,
                         i_country_id               in number,
                         i_anketa_code              in varchar2,
                         i_pupil_ticket_series      in varchar2,
                         i_pupil_ticket_number      in varchar2,
                         i_postal_code              in varchar2,
                         i_photo                    in varchar2,
                         i_is_new_photo             in number,
                         i_phone                    in varchar2,
                         i_note                     in varchar2,
                         i_place_type_id            in number,
                         i_identification_code      in varchar2,
                         i_study_plan_id            in number,
                         i_e_mail                   in varchar2,
                         i_educ_commission_id_10    in number,
                         i_school_finish_number_10  in varchar2,
                         i_educ_commission_id_12    in number,
                         i_school_finish_number_12  in varchar2,
                         i_custom1                  in varchar2,
                         i_custom2                  in varchar2,
                         i_custom3                  in varchar2);
  procedure pupil_parent_insert(o_doa__rowid      out varchar2,
                                i_pupil_parent_id in varchar2,
                                i_pupil_id        in varchar2,
                                i_first_name      in varchar2,
                                i_last_name       in varchar2,
                                i_middle_name     in varchar2,
                                i_date_of_birth   in date,
                                i_work_place      in varchar2,
                                i_work_phone      in varchar2,
                                i_work_address    in varchar2,
                                i_position_job_id in number,
                                i_parent_type_id  in number,
                                i_parent_order    in number);
  procedure pupil_parent_update(i_pupil_parent_id in varchar2,
                                i_pupil_id        in varchar2,
                                i_first_name      in varchar2,
                                i_last_name       in varchar2,
                                i_middle_name     in varchar2,
                                i_date_of_birth   in date,
                                i_work_place      in varchar2,
                                i_work_phone      in varchar2,
                                i_work_address    in varchar2,
                                i_position_job_id in number,
                                i_parent_type_id  in number,
                                i_parent_order    in number);
  procedure insert_pup_priv(o_doa__rowid   out varchar2,
                            i_pupil_id     in varchar2,
                            i_privilege_id in number,
                            i_doc_series   in varchar2,
                            i_doc_number   in varchar2,
                            i_doc_date     in varchar2,
                            i_doc_name     in varchar2);
  procedure delete_pup_priv(i_pupil_id     in varchar2,
                            i_privilege_id in number);
  procedure hist_pupil_state_insert(o_doa__rowid     out varchar2,
                                    i_pupil_state_id in number,
                                    i_actual_from    in date,
                                    i_pupil_id       in varchar2,
                                    i_note           in varchar2);
  procedure check_only_1_parents(i_pupil_id in varchar2);
end pck_pupil;
/

create or replace package body pck_pupil is
  procedure pupil_insert(o_doa__rowid                   out varchar2,
                         i_pupil_id                     in varchar2,
                         i_passport_number              in varchar2,
                         i_passport_series              in varchar2,
                         i_passport_organ               in varchar2,
                         i_passport_date                in date,
                         i_birth_certificate_series     in varchar2,
                         i_birth_certificate_number     in varchar2,
                         i_birth_certificate_organ      in varchar2,
                         i_birth_certificate_date       in date,
                         i_date_of_birth                in date,
                         i_sex_id                       in number,
                         i_address_of_location          in varchar2,
                         i_last_name                    in varchar2,
                         i_first_name                   in varchar2,
                         i_middle_name                  in varchar2,
                         i_department_id                in varchar2,
                         i_country_id                   in number,
                         i_anketa_code                  in varchar2,
                         i_pupil_ticket_series          in varchar2,
                         i_pupil_ticket_number          in varchar2,
                         i_postal_code                  in varchar2,
                         i_photo                        in varchar2,
                         i_is_new_photo                 in number,
                         i_phone                        in varchar2,
                         i_note                         in varchar2,
                         i_place_type_id                in number,
                         i_identification_code          in varchar2,
                         i_study_plan_id                in number,
                         i_e_mail                       in varchar2,
                         i_educ_commission_id_1st_grdt  in number,
                         i_school_finish_number_1st_grd in varchar2,
                         i_educ_commission_id_2nd_grdt  in number,
                         i_school_finish_number_2nd_grd in varchar2,
                         i_custom1                      in varchar2,
                         i_custom2                      in varchar2,
                         i_custom3                      in varchar2) is
  begin
    insert into pupil (pupil_id, country_id, department_id, anketa_code, last_name, first_name, middle_name,
                       date_of_birth, sex_id, address_of_location, postal_code, phone,
                       passport_number, passport_series, passport_organ, passport_date,
                       birth_certificate_series, birth_certificate_number, birth_certificate_organ,
                       birth_certificate_date, pupil_ticket_series, pupil_ticket_number, is_new_photo,
                       note, place_type_id, identification_code, study_plan_id, e_mail,
                       educ_commission_id_1st_grdt, school_finish_number_1st_grd,
                       educ_commission_id_2nd_grdt, school_finish_number_2nd_grd,
                       custom1, custom2, custom3)
    values (i_pupil_id, i_country_id, i_department_id, i_anketa_code, i_last_name, i_first_name, i_middle_name,
            i_date_of_birth, i_sex_id, i_address_of_location, i_postal_code, i_phone,
            i_passport_number, i_passport_series, i_passport_organ, i_passport_date,
            i_birth_certificate_series, i_birth_certificate_number, i_birth_certificate_organ,
            i_birth_certificate_date, i_pupil_ticket_series, i_pupil_ticket_number, i_is_new_photo,
            i_note, i_place_type_id, i_identification_code, i_study_plan_id, i_e_mail,
            i_educ_commission_id_1st_grdt, i_school_finish_number_1st_grd,
            i_educ_commission_id_2nd_grdt, i_school_finish_number_2nd_grd,
            i_custom1, i_custom2, i_custom3)
    returning rowid into o_doa__rowid;
  end;

  procedure pupil_update(i_pupil_id                 in varchar2,
                         i_passport_number          in varchar2,
                         i_passport_series          in varchar2,
                         i_passport_organ           in varchar2,
                         i_passport_date            in date,
                         i_birth_certificate_series in varchar2,
                         i_birth_certificate_number in varchar2,
                         i_birth_certificate_organ  in varchar2,
                         i_birth_certificate_date   in date,
                         i_date_of_birth            in date,
                         i_sex_id                   in number,
                         i_address_of_location      in varchar2,
                         i_last_name                in varchar2,
                         i_first_name               in varchar2,
                         i_middle_name              in varchar2,
                         i_department_id            in varchar2,
                         i_country_id               in number,
                         i_anketa_code              in varchar2,
                         i_pupil_ticket_series      in varchar2,
                         i_pupil_ticket_number      in varchar2,
                         i_postal_code              in varchar2,
                         i_photo                    in varchar2,
                         i_is_new_photo             in number,
                         i_phone                    in varchar2,
                         i_note                     in varchar2,
                         i_place_type_id            in number,
                         i_identification_code      in varchar2,
                         i_study_plan_id            in number,
                         i_e_mail                   in varchar2,
                         i_educ_commission_id_10    in number,
                         i_school_finish_number_10  in varchar2,
                         i_educ_commission_id_12    in number,
                         i_school_finish_number_12  in varchar2,
                         i_custom1                  in varchar2,
                         i_custom2                  in varchar2,
                         i_custom3                  in varchar2) is
    v_updated number;
  begin
    update pupil p
       set p.country_id = i_country_id,
           p.department_id = i_department_id,
           p.anketa_code = i_anketa_code,
           p.last_name = i_last_name,
           p.first_name = i_first_name,
           p.middle_name = i_middle_name,
           p.date_of_birth = i_date_of_birth,
           p.sex_id = i_sex_id,
           p.address_of_location = i_address_of_location,
           p.postal_code = i_postal_code,
           p.phone = i_phone,
           p.passport_number = i_passport_number,
           p.passport_series = i_passport_series,
           p.passport_organ = i_passport_organ,
           p.passport_date = i_passport_date,
           p.birth_certificate_series = i_birth_certificate_series,
           p.birth_certificate_number = i_birth_certificate_number,
           p.birth_certificate_organ = i_birth_certificate_organ,
           p.birth_certificate_date = i_birth_certificate_date,
           p.pupil_ticket_series = i_pupil_ticket_series,
           p.pupil_ticket_number = i_pupil_ticket_number,
           p.is_new_photo = i_is_new_photo,
           p.note = i_note,
           p.place_type_id = i_place_type_id,
           p.identification_code = i_identification_code,
           p.study_plan_id = i_study_plan_id,
           p.e_mail = i_e_mail,
           p.educ_commission_id_1st_grdt = i_educ_commission_id_10,
           p.school_finish_number_1st_grd = i_school_finish_number_10,
           p.educ_commission_id_2nd_grdt = i_educ_commission_id_12,
           p.school_finish_number_2nd_grd = i_school_finish_number_12,
           p.custom1 = i_custom1,
           p.custom2 = i_custom2,
           p.custom3 = i_custom3
     where p.pupil_id = i_pupil_id;
    v_updated := sql%rowcount;
    if v_updated = 0 then
      raise_application_error(-20020, 'Учня ' || i_pupil_id || ' не знайдено');
    end if;
  end;

  procedure pupil_parent_insert(o_doa__rowid      out varchar2,
                                i_pupil_parent_id in varchar2,
                                i_pupil_id        in varchar2,
                                i_first_name      in varchar2,
                                i_last_name       in varchar2,
                                i_middle_name     in varchar2,
                                i_date_of_birth   in date,
                                i_work_place      in varchar2,
                                i_work_phone      in varchar2,
                                i_work_address    in varchar2,
                                i_position_job_id in number,
                                i_parent_type_id  in number,
                                i_parent_order    in number) is
  begin
    insert into pupil_parent (pupil_parent_id, pupil_id, parent_type_id, parent_order, last_name, first_name,
                              middle_name, date_of_birth, work_place, work_phone, work_address, position_job_id)
    values (i_pupil_parent_id, i_pupil_id, i_parent_type_id, i_parent_order, i_last_name, i_first_name,
            i_middle_name, i_date_of_birth, i_work_place, i_work_phone, i_work_address, i_position_job_id)
    returning rowid into o_doa__rowid;
  end;

  procedure pupil_parent_update(i_pupil_parent_id in varchar2,
                                i_pupil_id        in varchar2,
                                i_first_name      in varchar2,
                                i_last_name       in varchar2,
                                i_middle_name     in varchar2,
                                i_date_of_birth   in date,
                                i_work_place      in varchar2,
                                i_work_phone      in varchar2,
                                i_work_address    in varchar2,
                                i_position_job_id in number,
                                i_parent_type_id  in number,
                                i_parent_order    in number) is
    v_rowid   varchar2(18);
    v_updated number;
  begin
    -- A parent slot the pupil did not have yet comes with no key: it is a new parent.
    if i_pupil_parent_id is null then
      pupil_parent_insert(v_rowid, get_unique_12, i_pupil_id, i_first_name, i_last_name, i_middle_name,
                          i_date_of_birth, i_work_place, i_work_phone, i_work_address, i_position_job_id,
                          i_parent_type_id, i_parent_order);
      return;
    end if;
    update pupil_parent pp
       set pp.parent_type_id = i_parent_type_id,
           pp.parent_order = i_parent_order,
           pp.last_name = i_last_name,
           pp.first_name = i_first_name,
           pp.middle_name = i_middle_name,
           pp.date_of_birth = i_date_of_birth,
           pp.work_place = i_work_place,
           pp.work_phone = i_work_phone,
           pp.work_address = i_work_address,
           pp.position_job_id = i_position_job_id
     where pp.pupil_parent_id = i_pupil_parent_id
       and pp.pupil_id = i_pupil_id;
    v_updated := sql%rowcount;
    if v_updated = 0 then
      raise_application_error(-20021, 'Батьків ' || i_pupil_parent_id || ' учня ' || i_pupil_id || ' не знайдено');
    end if;
  end;

  procedure insert_pup_priv(o_doa__rowid   out varchar2,
                            i_pupil_id     in varchar2,
                            i_privilege_id in number,
                            i_doc_series   in varchar2,
                            i_doc_number   in varchar2,
                            i_doc_date     in varchar2,
                            i_doc_name     in varchar2) is
  begin
    insert into pupil_privilege (pupil_id, privilege_id, doc_series, doc_number, doc_date, doc_name)
    values (i_pupil_id, i_privilege_id, i_doc_series, i_doc_number, to_date(i_doc_date, 'DD.MM.YYYY'), i_doc_name)
    returning rowid into o_doa__rowid;
  end;

  procedure delete_pup_priv(i_pupil_id     in varchar2,
                            i_privilege_id in number) is
  begin
    delete from pupil_privilege pp
     where pp.pupil_id = i_pupil_id
       and pp.privilege_id = i_privilege_id;
  end;

  procedure hist_pupil_state_insert(o_doa__rowid     out varchar2,
                                    i_pupil_state_id in number,
                                    i_actual_from    in date,
                                    i_pupil_id       in varchar2,
                                    i_note           in varchar2) is
  begin
    insert into hist_pupil_state (hist_pupil_state_id, pupil_id, pupil_state_id, actual_from, note)
    values (seq_hist_pupil_state.nextval, i_pupil_id, i_pupil_state_id, i_actual_from, i_note)
    returning rowid into o_doa__rowid;
  end;

  procedure check_only_1_parents(i_pupil_id in varchar2) is
    v_fathers number;
    v_mothers number;
  begin
    select count(*) into v_fathers from pupil_parent pp where pp.pupil_id = i_pupil_id and pp.parent_type_id = 1;
    select count(*) into v_mothers from pupil_parent pp where pp.pupil_id = i_pupil_id and pp.parent_type_id = 2;
    if v_fathers > 1 then
      raise_application_error(-20030, 'Учень ' || i_pupil_id || ' не може мати більше одного батька');
    end if;
    if v_mothers > 1 then
      raise_application_error(-20031, 'Учень ' || i_pupil_id || ' не може мати більше однієї матері');
    end if;
  end;
end pck_pupil;
/
