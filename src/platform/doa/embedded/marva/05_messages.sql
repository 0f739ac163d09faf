-- Texts the data-access layer adds to the server's message when a named
-- constraint is violated (looked up by constraint_name).
insert into dict_messages (constraint_name, error_message) values ('PK_PUPIL', 'Учень з таким ідентифікатором вже існує.');
insert into dict_messages (constraint_name, error_message) values ('PK_PUPIL_PARENT', 'Батьки з таким ідентифікатором вже існують.');
insert into dict_messages (constraint_name, error_message) values ('PK_PUPIL_PRIVILEGE', 'Учень вже має цю пільгу.');
insert into dict_messages (constraint_name, error_message) values ('PK_DEPARTMENT', 'Клас з таким ідентифікатором вже існує.');
insert into dict_messages (constraint_name, error_message) values ('UK_DEPARTMENT', 'У школі вже є клас цієї паралелі з такою літерою в цьому навчальному році.');
insert into dict_messages (constraint_name, error_message) values ('PK_CABINET', 'Кабінет з таким ідентифікатором вже існує.');
insert into dict_messages (constraint_name, error_message) values ('UK_CABINET', 'У школі вже є кабінет з такою назвою.');
insert into dict_messages (constraint_name, error_message) values ('PK_DICT_STUDY_YEAR', 'Навчальний рік з таким ідентифікатором вже існує.');
insert into dict_messages (constraint_name, error_message) values ('UK_DICT_STUDY_YEAR', 'Навчальний рік з такою назвою вже існує.');
insert into dict_messages (constraint_name, error_message) values ('FK_PUPIL_COUNTRY', 'Країни з таким кодом немає в довіднику.');
insert into dict_messages (constraint_name, error_message) values ('FK_PUPIL_DEPARTMENT', 'Такого класу немає.');
insert into dict_messages (constraint_name, error_message) values ('FK_PUPIL_PARENT_PUPIL', 'Батьки мають належати існуючому учню.');
insert into dict_messages (constraint_name, error_message) values ('FK_PUPIL_PRIVILEGE_PUPIL', 'Пільга має належати існуючому учню.');
insert into dict_messages (constraint_name, error_message) values ('FK_HIST_PUPIL_STATE_PUPIL', 'Стан має належати існуючому учню.');
insert into dict_messages (constraint_name, error_message) values ('FK_DEPARTMENT_SCHOOL', 'Такої школи немає.');
insert into dict_messages (constraint_name, error_message) values ('FK_DEPARTMENT_STUDY_YEAR', 'Такого навчального року немає.');
insert into dict_messages (constraint_name, error_message) values ('FK_DEPARTMENT_CABINET', 'Такого кабінету немає.');
insert into dict_messages (constraint_name, error_message) values ('FK_CABINET_SCHOOL', 'Такої школи немає.');
