-- Storage schema MARVA: the tables of one school system database, as far as the
-- import writes and reads them. Run as MARVA. Plain statements end with ";",
-- program units with a line holding only "/".

create table dict_country (
  country_id   number(3)     constraint pk_dict_country primary key,
  country_name varchar2(100) not null
);

create table dict_study_year (
  study_year_id   number(10)  constraint pk_dict_study_year primary key,
  study_year_name varchar2(9) not null constraint uk_dict_study_year unique,
  is_used         number(1)   default 0 not null
);

create table dict_messages (
  constraint_name varchar2(30)   constraint pk_dict_messages primary key,
  error_message   varchar2(2000) not null
);

create table school (
  school_id   number(10)    constraint pk_school primary key,
  school_name varchar2(250) not null
);

-- The values behind pck_setting, one row per setting.
create table setting (
  setting_name  varchar2(30)  constraint pk_setting primary key,
  setting_value varchar2(250)
);

create table cabinet (
  cabinet_id   number(10)    constraint pk_cabinet primary key,
  school_id    number(10)    not null constraint fk_cabinet_school references school,
  cabinet_name varchar2(100) not null,
  constraint uk_cabinet unique (school_id, cabinet_name)
);

create table department (
  department_id           varchar2(12)  constraint pk_department primary key,
  school_id               number(10)    not null constraint fk_department_school references school,
  study_year_id           number(10)    not null constraint fk_department_study_year references dict_study_year,
  cabinet_id              number(10)    constraint fk_department_cabinet references cabinet,
  parallel_id             number(2)     not null,
  alpha                   varchar2(1)   not null,
  department_name         varchar2(50)  not null,
  department_short_name   varchar2(10),
  educational_language_id number(2)     default 1 not null,
  is_under_school         number(1)     default 0 not null,
  pupil_count             number(3),
  specialization          varchar2(100),
  study_class_type_id     number(2),
  study_plan_id           number(10),
  lesson_session_id       number(10),
  constraint uk_department unique (school_id, study_year_id, parallel_id, alpha)
);

-- The mandatory columns are the ones every new card fills: the import skips a card
-- without personnel number, full name or birth date, and its insert text writes the
-- country (380). The sex is not mandatory although the insert text always writes
-- one (1 for any code but 2, also for none): the import's data set marks the field
-- of a mandatory column required and would refuse a card without a sex code.
create table pupil (
  pupil_id                      varchar2(12)   constraint pk_pupil primary key,
  country_id                    number(3)      not null constraint fk_pupil_country references dict_country,
  department_id                 varchar2(12)   constraint fk_pupil_department references department,
  anketa_code                   varchar2(20),
  last_name                     varchar2(50)   not null,
  first_name                    varchar2(50)   not null,
  middle_name                   varchar2(50),
  date_of_birth                 date           not null,
  sex_id                        number(1),
  address_of_location           varchar2(250),
  postal_code                   varchar2(10),
  phone                         varchar2(50),
  passport_number               varchar2(20),
  passport_series               varchar2(10),
  passport_organ                varchar2(250),
  passport_date                 date,
  birth_certificate_series      varchar2(10),
  birth_certificate_number      varchar2(20),
  birth_certificate_organ       varchar2(250),
  birth_certificate_date        date,
  pupil_ticket_series           varchar2(10),
  pupil_ticket_number           varchar2(20),
  is_new_photo                  number(1),
  note                          varchar2(4000),
  place_type_id                 number(2),
  identification_code           varchar2(10),
  study_plan_id                 number(10),
  e_mail                        varchar2(100),
  educ_commission_id_1st_grdt   number(10),
  school_finish_number_1st_grd  varchar2(20),
  educ_commission_id_2nd_grdt   number(10),
  school_finish_number_2nd_grd  varchar2(20),
  custom1                       varchar2(250),
  custom2                       varchar2(250),
  custom3                       varchar2(250)
);

create table pupil_parent (
  pupil_parent_id varchar2(12)  constraint pk_pupil_parent primary key,
  pupil_id        varchar2(12)  not null constraint fk_pupil_parent_pupil references pupil,
  parent_type_id  number(2)     not null,
  parent_order    number(2),
  last_name       varchar2(50),
  first_name      varchar2(50),
  middle_name     varchar2(50),
  date_of_birth   date,
  work_place      varchar2(250),
  work_phone      varchar2(50),
  work_address    varchar2(250),
  position_job_id number(10)
);

create table pupil_privilege (
  pupil_id     varchar2(12)  not null constraint fk_pupil_privilege_pupil references pupil,
  privilege_id number(3)     not null,
  doc_series   varchar2(10),
  doc_number   varchar2(20),
  doc_date     date,
  doc_name     varchar2(250),
  constraint pk_pupil_privilege primary key (pupil_id, privilege_id)
);

create table hist_pupil_state (
  hist_pupil_state_id number(12)    constraint pk_hist_pupil_state primary key,
  pupil_id            varchar2(12)  not null constraint fk_hist_pupil_state_pupil references pupil,
  pupil_state_id      number(2)     not null,
  actual_from         date          not null,
  note                varchar2(250)
);

-- The lookups the packages and the import make by key or name: a pupil's parents,
-- all of them or one kind (father, mother, ...) with the kind read from the index
-- instead of from every parent's row, a class by either name as the import
-- compares it (blanks and case ignored) within its study year, so that the classes
-- of the same name in the school's other years are not read (an index led by the
-- study year would lead the planner away from these two), a pupil by card number,
-- a pupil's states.
create index ix_pupil_parent_pupil on pupil_parent (pupil_id, parent_type_id);
create index ix_department_name_key on department (upper(trim(department_name)), study_year_id);
create index ix_department_short_name_key on department (upper(trim(department_short_name)), study_year_id);
create index ix_pupil_anketa_code on pupil (anketa_code);
create index ix_hist_pupil_state_pupil on hist_pupil_state (pupil_id);

create sequence seq_unique_12;
create sequence seq_hist_pupil_state;

-- What a school user sees of the school: its own one, through the view.
create view umv_school as
select s.school_id, s.school_name
  from school s
 where s.school_id = (select to_number(st.setting_value) from setting st where st.setting_name = 'SCHOOL_ID');

insert into dict_country (country_id, country_name) values (380, 'Україна');
insert into dict_country (country_id, country_name) values (112, 'Білорусь');
insert into dict_country (country_id, country_name) values (498, 'Молдова');
insert into dict_country (country_id, country_name) values (616, 'Польща');
