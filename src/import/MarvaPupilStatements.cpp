#include "import/MarvaPupilStatements.h"

// The texts as the target's administrators wrote them, comments and tabs kept;
// TStringList::SetText breaks them into lines, which are joined by CR LF again.

const std::string& PupilSelectText() {
  static const std::string text = R"sql(select p.rowid,
       p.pupil_id,
       p.country_id,
       p.department_id,
       '          ' department_name,
       p.anketa_code,
       p.last_name,
       p.first_name,
       p.middle_name,
       p.date_of_birth,
       p.sex_id,
       p.address_of_location,
       p.postal_code,
       p.address_of_location,
       p.phone,
       to_char(sysdate,'DD.MM.YYYY') for_first_time,

       pf.pupil_parent_id f_pupil_parent_id,
       pf.last_name       f_last_name,
       pf.first_name      f_first_name,
       pf.middle_name     f_middle_name,
       pf.work_phone      f_work_phone,

       pm.pupil_parent_id m_pupil_parent_id,
       pm.last_name       m_last_name,
       pm.first_name      m_first_name,
       pm.middle_name     m_middle_name,
       pm.work_phone      m_work_phone,

       po.pupil_parent_id o_pupil_parent_id,
       po.last_name       o_last_name,
       po.first_name      o_first_name,
       po.middle_name     o_middle_name,
       po.work_phone      o_work_phone,
       /* если атестат, серебрянная медаль, золотая медаль - на вывод, иначе- обнуляем */
       case when ppr.privilege_id in(7, 8, 9) then ppr.privilege_id else NULL end privilege_id,
       nvl((select d.study_year_id from department d where d.department_id = p.department_id),
                to_number(pck_setting.get_study_year)) study_year_id,
       (select
        'місце народження: %s;' || CHR(13)||CHR(10)||
        'дані про батьків: %s;' || CHR(13)||CHR(10)||
        'пільгова категорія: %s;' || CHR(13)||CHR(10)||
        'рік зарахування в 1 клас: %s;' || CHR(13)||CHR(10)||
        'рік зарахування в дану школу: %s;' || CHR(13)||CHR(10)||
        'область в котрій раніше вчився учень: %s;' || CHR(13)||CHR(10)||
        'назва району, в якому раніше вчився учень: %s;' || CHR(13)||CHR(10)||
        'школа, в якій раніше вчився учень: %s;' || CHR(13)||CHR(10)||
        'назва іншої держави, в якій раніше вчився учень: %s;' || CHR(13)||CHR(10)||
        'назва хронічного захворювання учня: %s;' || CHR(13)||CHR(10)||
        'код відрахування: %s;' || CHR(13)||CHR(10)||
        'рік закінчення школи: %s;' || CHR(13)||CHR(10)||
        'куди пішов після школи: %s;' || CHR(13)||CHR(10)||
        'участь в олімпіадах, тип: %s;' || CHR(13)||CHR(10)||
        'участь в олімпіадах, результат: %s;' || CHR(13)||CHR(10)||
        'участь в олімпіадах, предмет: %s;' || CHR(13)||CHR(10)||
        'стоїть на обліку: %s;' || CHR(13)||CHR(10)||
        'закінчив без атестата: ' || case when ppr.privilege_id in(7, 8, 9) then NULL else '%s' end ||
                                ';' || CHR(13)||CHR(10)||
        'дата заповнення картки: %s;'
         from dual) note


  from pupil p,
       (select ppr.pupil_id, ppr.privilege_id
          from pupil_privilege ppr
         where ppr.privilege_id in (7, 8, 9)
           and rownum < 2) ppr,

       ( /* отец */
        select pp.pupil_id,
                pp.pupil_parent_id,
                pp.last_name,
                pp.first_name,
                pp.middle_name,
                pp.parent_order,
                pp.work_phone
          from pupil_parent pp
         where pp.parent_type_id = 1) pf,

       ( /* мать */
        select pp.pupil_id,
                pp.pupil_parent_id,
                pp.last_name,
                pp.first_name,
                pp.middle_name,
                pp.parent_order,
                pp.work_phone
          from pupil_parent pp
         where pp.parent_type_id = 2) pm,

       ( /* отчим */
        select pp.pupil_id,
                pp.pupil_parent_id,
                pp.last_name,
                pp.first_name,
                pp.middle_name,
                pp.parent_order,
                pp.work_phone
          from pupil_parent pp
         where pp.parent_type_id = 7) po

 where p.pupil_id = ppr.pupil_id(+)
   and p.pupil_id = pf.pupil_id(+)
   and p.pupil_id = pm.pupil_id(+)
   and p.pupil_id = po.pupil_id(+))sql";
  return text;
}

const std::string& PupilInsertText() {
  static const std::string text = R"sql(declare
  v_department_id department.department_id%type := '';

begin
  if :department_id is null and
     :department_name is not null
    then
    begin
      /* ищем ИД класса по наименованию */
      select d.department_id into v_department_id
        from department d
       where d.study_year_id = :study_year_id
         and (upper(trim(:department_name)) = upper(trim(d.department_name))
          or upper(trim(:department_name)) = upper(trim(d.department_short_name))) and rownum < 2;
    exception
      when NO_DATA_FOUND then
       null;
    end;
  end if;

  /* добавляем анкету ученика */
  pck_pupil.pupil_insert(o_doa__rowid => :doa__rowid,
                       i_pupil_id => :pupil_id,
                       i_passport_number => NULL,
                       i_passport_series => NULL,
                       i_passport_organ => NULL,
                       i_passport_date => NULL,
                       i_birth_certificate_series => NULL,
                       i_birth_certificate_number => NULL,
                       i_birth_certificate_organ => NULL,
                       i_birth_certificate_date => NULL,
                       i_date_of_birth => :date_of_birth,
                       i_sex_id => case when :sex_id = 2 then 0 else 1 end,
                       i_address_of_location => :address_of_location,
                       i_last_name => :last_name,
                       i_first_name => :first_name,
                       i_middle_name => :middle_name,
                       i_department_id => v_department_id,
                       i_country_id => 380,
                       i_anketa_code => :anketa_code,
                       i_pupil_ticket_series => NULL,
                       i_pupil_ticket_number => NULL,
                       i_postal_code => :postal_code,
                       i_photo => NULL,
                       i_is_new_photo => NULL,
                       i_phone => :phone,
                       i_note => :note,
                       i_place_type_id => 1,
                       i_identification_code => NULL,
                       i_study_plan_id => NULL,
                       i_e_mail => NULL,
                       i_educ_commission_id_1ST_GRDT => NULL,
                       i_school_finish_number_1ST_GRD => NULL,
                       i_educ_commission_id_2ND_GRDT => NULL,
                       i_school_finish_number_2ND_GRD =>NULL,
                       i_custom1 => NULL,
                       i_custom2 => NULL,
                       i_custom3 => NULL);


  if :f_first_name  is not null or
     :f_last_name   is not null or
     :f_middle_name is not null then

    /* добавляем данные про отца */
    pck_pupil.pupil_parent_insert(o_doa__rowid => :doa__rowid,
                              i_pupil_parent_id => :f_pupil_parent_id,
                              i_pupil_id => :pupil_id,
                              i_first_name => :f_first_name,
                              i_last_name => :f_last_name,
                              i_middle_name => :f_middle_name,
                              i_date_of_birth => NULL,
                              i_work_place => NULL,
                              i_work_phone => :f_work_phone,
                              i_work_address => NULL,
                              i_position_job_id => NULL,
                              i_parent_type_id => 1,
              	              i_parent_order => 0
                              );
   end if;

  /* добавляем данные о матери */
  if :m_first_name  is not null or
     :m_last_name   is not null or
     :m_middle_name is not null then

       pck_pupil.pupil_parent_insert(o_doa__rowid => :doa__rowid,
                              i_pupil_parent_id => :m_pupil_parent_id,
                              i_pupil_id => :pupil_id,
                              i_first_name => :m_first_name,
                              i_last_name => :m_last_name,
                              i_middle_name => :m_middle_name,
                              i_date_of_birth => NULL,
                              i_work_place => NULL,
                              i_work_phone => :m_work_phone,
                              i_work_address => NULL,
                              i_position_job_id => NULL,
                              i_parent_type_id => 2,
	                            i_parent_order => 1
                         );
   end if;

  if :o_first_name  is not null or
     :o_last_name   is not null or
     :o_middle_name is not null then

    /* добавляем данные про отчима */
        pck_pupil.pupil_parent_insert(o_doa__rowid => :doa__rowid,
                              i_pupil_parent_id => :o_pupil_parent_id,
                              i_pupil_id => :pupil_id,
                              i_first_name => :o_first_name,
                              i_last_name => :o_last_name,
                              i_middle_name => :o_middle_name,
                              i_date_of_birth => NULL,
                              i_work_place => NULL,
                              i_work_phone => :o_work_phone,
                              i_work_address => NULL,
                              i_position_job_id => NULL,
                              i_parent_type_id => 7,
	                            i_parent_order => 2
                );
   end if;

   /* добавляем только сведения об атестатах при окончании школы */
   if :privilege_id in (7, 8, 9) then

    pck_pupil.insert_pup_priv(o_doa__rowid => :doa__rowid,
                          i_pupil_id => :pupil_id,
                          i_privilege_id => :privilege_id,
                          i_doc_series => NULL,
                          i_doc_number => NULL,
                          i_doc_date => to_char(sysdate, 'DD.MM.YYYY'),
                          i_doc_name => NULL);
   end if;

if :FOR_FIRST_TIME is not null then
  /* добавляем запись о том, что ученрик подал документы */
  pck_pupil.hist_pupil_state_insert(o_doa__rowid => :doa__rowid
                                    , i_pupil_state_id => 0
                                    , i_actual_from => to_date(:FOR_FIRST_TIME)
                                    , i_pupil_id => :pupil_id
                                    , i_note => 'створено автоматично');
  /* добавляем запись о том, что ученрик учиться */
  pck_pupil.hist_pupil_state_insert(o_doa__rowid => :doa__rowid
                                    , i_pupil_state_id => 1
                                    , i_actual_from => (to_date(:FOR_FIRST_TIME)+1)
                                    , i_pupil_id => :pupil_id
                                    , i_note => 'створено автоматично');
 end if;
  --Чи дитина має 1 матір і батька
  pck_pupil.check_only_1_parents(:PUPIL_ID);

end;)sql";
  return text;
}

const std::string& PupilUpdateText() {
  static const std::string text = R"sql(declare
  v_department_id department.department_id%type := '';
  v_country_id    dict_country.country_id%type := '';

begin
  if :department_id is null and
     :department_name is not null
    then
    begin
      /* ищем ИД класса по наименованию */
      select d.department_id into v_department_id
        from department d
       where d.study_year_id = :study_year_id
         and (upper(trim(:department_name)) = upper(trim(d.department_name))
          or upper(trim(:department_name)) = upper(trim(d.department_short_name))) and rownum < 2;
    exception
      when NO_DATA_FOUND then
       null;
    end;
  end if;

  /* определяем страну */
  select nvl(:country_id, 380) into v_country_id from dual;

  pck_pupil.pupil_update(i_pupil_id => :pupil_id,
                       i_passport_number => NULL,
                       i_passport_series => NULL,
                       i_passport_organ => NULL,
                       i_passport_date => NULL,
                       i_birth_certificate_series => NULL,
                       i_birth_certificate_number => NULL,
                       i_birth_certificate_organ => NULL,
                       i_birth_certificate_date => NULL,
                       i_date_of_birth => :date_of_birth,
                       i_sex_id => case when :sex_id = 2 then 0 else 1 end,
                       i_address_of_location => :address_of_location,
                       i_last_name => :last_name,
                       i_first_name => :first_name,
                       i_middle_name => :middle_name,
                       i_department_id => v_department_id,
                       i_country_id => v_country_id,
                       i_anketa_code => :anketa_code,
                       i_pupil_ticket_series => NULL,
                       i_pupil_ticket_number => NULL,
                       i_postal_code => :postal_code,
                       i_photo => NULL,
                       i_is_new_photo => NULL,
                       i_phone => :phone,
                       i_note => :note,
                       i_place_type_id => 1, /*по умолчанию ставим город, потому как в наименовании не определишь тип */
                       i_identification_code => NULL,
                       i_study_plan_id => NULL,
                       i_e_mail => NULL,
                       i_educ_commission_id_10 =>NULL,
                       i_school_finish_number_10=> NULL,
                       i_educ_commission_id_12 =>NULL,
                       i_school_finish_number_12=> NULL,
                       i_custom1 => NULL,
                       i_custom2 => NULL,
                       i_custom3 => NULL);

  if :f_first_name  is not null or
     :f_last_name   is not null or
     :f_middle_name is not null then
    /* изменяем данные про отца */
    pck_pupil.pupil_parent_update(i_pupil_parent_id => :f_pupil_parent_id,
                              i_pupil_id => :pupil_id,
                              i_first_name => :f_first_name,
                              i_last_name => :f_last_name,
                              i_middle_name => :f_middle_name,
                              i_date_of_birth => NULL,
                              i_work_place => NULL,
                              i_work_phone => :f_work_phone,
                              i_work_address => NULL,
                              i_position_job_id => NULL,
                              i_parent_type_id => 1,
              	              i_parent_order => 0
              );
  end if;

  if :m_first_name  is not null or
     :m_last_name   is not null or
     :m_middle_name is not null then
     /* изменяем данные про мать */
     pck_pupil.pupil_parent_update(i_pupil_parent_id => :m_pupil_parent_id,
                              i_pupil_id => :pupil_id,
                              i_first_name => :m_first_name,
                              i_last_name => :m_last_name,
                              i_middle_name => :m_middle_name,
                              i_date_of_birth => NULL,
                              i_work_place => NULL,
                              i_work_phone => :m_work_phone,
                              i_work_address => NULL,
                              i_position_job_id => NULL,
                              i_parent_type_id => 2,
               	              i_parent_order => 1
              );
   end if;

  if :o_first_name  is not null or
     :o_last_name   is not null or
     :o_middle_name is not null then
    /* изменяем данные про отчима */
     pck_pupil.pupil_parent_update(i_pupil_parent_id => :o_pupil_parent_id,
                              i_pupil_id => :pupil_id,
                              i_first_name => :o_first_name,
                              i_last_name => :o_last_name,
                              i_middle_name => :o_middle_name,
                              i_date_of_birth => NULL,
                              i_work_place => NULL,
                              i_work_phone => :o_work_phone,
                              i_work_address => NULL,
                              i_position_job_id => NULL,
                              i_parent_type_id => 7,
               	              i_parent_order => 2
              );
   end if;

  /* если есть привелегии по атестатам */
  if :privilege_id is not null and
     :privilege_id in(7, 8, 9) then

    /* удаляем все предыдущие привелегии по атестатам */
    for r in ( select pp.privilege_id
                 from pupil_privilege pp
                where pp.pupil_id = :pupil_id
                  and pp.privilege_id in (7, 8, 9))
    loop
       pck_pupil.delete_pup_priv(i_pupil_id => :pupil_id,
                                 i_privilege_id => r.privilege_id);
    end loop;

    pck_pupil.insert_pup_priv(o_doa__rowid => :doa__rowid,
                            i_pupil_id => :pupil_id,
                            i_privilege_id => :privilege_id,
                            i_doc_series => NULL,
                            i_doc_number => NULL,
                            i_doc_date => to_char(sysdate, 'DD.MM.YYYY'),
                            i_doc_name => NULL);
  end if;


  pck_pupil.check_only_1_parents(:PUPIL_ID);
end;)sql";
  return text;
}

const std::string& PupilNoteColumnText() {
  static const std::string text = "select p.note from pupil p where 1 = 0";
  return text;
}
