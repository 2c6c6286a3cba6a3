-- Sample data of the OstivShared sample host: the pristine embedded database is built from
-- schema/sqlite.sql and this file at build time, and the tests load it into PostgreSQL after
-- schema/postgresql.sql. Keys are left to the database, so rows are numbered in the order below
-- on both engines; references between tables rely on that order. Semicolons end statements only.

-- the data version
INSERT INTO "tabVersion" ("DataType", "Version1", "Version2", "Version3") VALUES (1, 4, 2, 17);

-- VAT rates
INSERT INTO sprav_nds (guid, name, nds) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000101', 'Без НДС', 0.0);
INSERT INTO sprav_nds (guid, name, nds) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000102', 'НДС 10%', 10.0);
INSERT INTO sprav_nds (guid, name, nds) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000103', 'НДС 20%', 20.0);

-- currencies with the word forms after 1, 2 and 5
INSERT INTO sprav_currency (guid, code, name, name_full, whole_gender, whole1, whole2, whole5, fract_gender, fract1, fract2, fract5) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000201', '643', 'руб.', 'Российский рубль', 1, 'рубль', 'рубля', 'рублей', 2, 'копейка', 'копейки', 'копеек');
INSERT INTO sprav_currency (guid, code, name, name_full, whole_gender, whole1, whole2, whole5, fract_gender, fract1, fract2, fract5) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000202', '840', 'долл.', 'Доллар США', 1, 'доллар', 'доллара', 'долларов', 1, 'цент', 'цента', 'центов');
INSERT INTO sprav_currency (guid, code, name, name_full, whole_gender, whole1, whole2, whole5, fract_gender, fract1, fract2, fract5) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000203', '978', 'евро', 'Евро', 1, 'евро', 'евро', 'евро', 1, 'цент', 'цента', 'центов');

-- organisations: 1 customer, 2 contractor, 3 own firm; dir is the director in sprav_sotr
INSERT INTO sprav_org (guid, type, name, name_full, nds, adres1, phone, inn, kpp, ogrn, bank_name, bank_bik, bank_rs, dir, dir_vlize, basis) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000301', 3, 'ООО «Изыскатель»', 'Общество с ограниченной ответственностью «Изыскатель»', 20.0, 'г. Москва, ул. Полевая, д. 5', '+7 (495) 555-10-01', '7701000001', '770101001', '1027700000001', 'ПАО «Условный банк»', '044525000', '40702810000000000001', 1, 'Генерального директора', 'Устава');
INSERT INTO sprav_org (guid, type, name, name_full, nds, adres1, phone, inn, kpp, ogrn, bank_name, bank_bik, bank_rs, dir, dir_vlize, basis) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000302', 1, 'АО «Стройзаказчик»', 'Акционерное общество «Стройзаказчик»', 20.0, 'г. Казань, пр. Победы, д. 12', '+7 (843) 555-20-02', '1655000002', '165501001', '1021600000002', 'ПАО «Условный банк»', '049205000', '40702810000000000002', 3, 'Генерального директора', 'Устава');
INSERT INTO sprav_org (guid, type, name, name_full, nds, adres1, phone, inn, kpp, ogrn, bank_name, bank_bik, bank_rs, dir, dir_vlize, basis) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000303', 1, 'МУП «Горводоканал»', 'Муниципальное унитарное предприятие «Горводоканал»', 0.0, 'г. Тверь, ул. Речная, д. 1', '+7 (4822) 555-30-03', '6950000003', '695001001', '1026900000003', 'АО «Региональный банк»', '042809000', '40702810000000000003', 0, 'Генерального директора', 'Устава');
INSERT INTO sprav_org (guid, type, name, name_full, nds, adres1, phone, inn, kpp, ogrn, bank_name, bank_bik, bank_rs, dir, dir_vlize, basis) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000304', 2, 'ООО «Геобур»', 'Общество с ограниченной ответственностью «Геобур»', 20.0, 'г. Тула, ул. Буровая, д. 7', '+7 (4872) 555-40-04', '7100000004', '710001001', '1027100000004', 'ПАО «Условный банк»', '047003000', '40702810000000000004', 4, 'Генерального директора', 'Устава');

-- employees; org is the guid of their organisation
INSERT INTO sprav_sotr (guid, org, name, name_full, name_dolzh) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000401', 'c0a8e1f4-5b2d-4e7a-9f3c-000000000301', 'Соколов А. В.', 'Соколов Андрей Викторович', 'Генеральный директор');
INSERT INTO sprav_sotr (guid, org, name, name_full, name_dolzh) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000402', 'c0a8e1f4-5b2d-4e7a-9f3c-000000000301', 'Орлова Е. С.', 'Орлова Елена Сергеевна', 'Главный инженер проекта');
INSERT INTO sprav_sotr (guid, org, name, name_full, name_dolzh) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000403', 'c0a8e1f4-5b2d-4e7a-9f3c-000000000302', 'Белов И. П.', 'Белов Игорь Петрович', 'Генеральный директор');
INSERT INTO sprav_sotr (guid, org, name, name_full, name_dolzh) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000404', 'c0a8e1f4-5b2d-4e7a-9f3c-000000000304', 'Кузнецов Д. А.', 'Кузнецов Дмитрий Александрович', 'Директор');
INSERT INTO sprav_sotr (guid, org, name, name_full, name_dolzh) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000405', 'c0a8e1f4-5b2d-4e7a-9f3c-000000000301', 'Лебедева М. Н.', 'Лебедева Мария Николаевна', 'Инженер-сметчик');

-- regions
INSERT INTO "Regions" ("Code", "Name") VALUES (77, 'Москва');
INSERT INTO "Regions" ("Code", "Name") VALUES (50, 'Московская область');
INSERT INTO "Regions" ("Code", "Name") VALUES (16, 'Республика Татарстан');
INSERT INTO "Regions" ("Code", "Name") VALUES (69, 'Тверская область');
INSERT INTO "Regions" ("Code", "Name") VALUES (71, 'Тульская область');

-- estimate documents: zakaz is the customer, author an employee, CurrencyId a currency guid
INSERT INTO docs (guid, type, date, date_act, nomer, dog1, comment, org, author, zakaz, object, stad, etap, vid, kvartal, year, stoimost, nds, avans, status, "CurrencyId", region, "PriceLevelCurQuarter", "PriceLevelCurYear", k1, k1n, opened) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000501', 1, '2024-02-12', '2024-04-30', 'СМ-2024-001', 'Договор № 12/24 от 01.02.2024', 'Изыскания под жилой дом', 1, 2, 2, 'Жилой дом, г. Казань, ул. Победы', 2, 1, 1, 1, '2024', 1843250.5, 368650.1, 500000.0, 1, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000201', 16, 1, 2024, 1.15, 'Районный коэффициент', 0);
INSERT INTO docs (guid, type, date, date_act, nomer, dog1, comment, org, author, zakaz, object, stad, etap, vid, kvartal, year, stoimost, nds, avans, status, "CurrencyId", region, "PriceLevelCurQuarter", "PriceLevelCurYear", k1, k1n, opened) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000502', 1, '2024-03-05', NULL, 'СМ-2024-002', 'Договор № 15/24 от 28.02.2024', 'Водовод, участок 2', 1, 5, 3, 'Водовод Ду 500, г. Тверь', 1, 1, 2, 1, '2024', 962400.0, 0.0, 0.0, 0, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000201', 69, 1, 2024, 1.0, '', 0);
INSERT INTO docs (guid, type, date, date_act, nomer, dog1, comment, org, author, zakaz, object, stad, etap, vid, kvartal, year, stoimost, nds, avans, status, "CurrencyId", region, "PriceLevelCurQuarter", "PriceLevelCurYear", k1, k1n, opened) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000503', 2, '2024-05-20', NULL, 'СМ-2024-003', 'Контракт № 7-ИГ', 'Геология для склада', 1, 2, 2, 'Складской комплекс, Тульская обл.', 2, 2, 1, 2, '2024', 27500.0, 5500.0, 0.0, 0, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000202', 71, 2, 2024, 1.2, 'Зимнее удорожание', 0);
INSERT INTO docs (guid, type, date, date_act, nomer, dog1, comment, org, author, zakaz, object, stad, etap, vid, kvartal, year, stoimost, nds, avans, status, "CurrencyId", region, "PriceLevelCurQuarter", "PriceLevelCurYear", k1, k1n, opened) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000504', 1, '2024-06-03', NULL, 'СМ-2024-004', '', 'Черновик', 1, 0, 0, '', 1, 1, 1, 2, '2024', 0.0, 0.0, 0.0, 0, NULL, 77, 2, 2024, 1.0, '', 0);

-- expense lines, tied to their document by key and by guid
INSERT INTO doc_expenses (guid, docid, doc_guid, number, name, measure, amount, basis, value) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000601', 1, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000501', 1, 'Бурение скважин глубиной до 15 м', 'м', 120.0, 'Табл. 8, п. 2', 612000.0);
INSERT INTO doc_expenses (guid, docid, doc_guid, number, name, measure, amount, basis, value) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000602', 1, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000501', 2, 'Отбор монолитов', 'шт.', 36.0, 'Табл. 13, п. 1', 118800.0);
INSERT INTO doc_expenses (guid, docid, doc_guid, number, name, measure, amount, basis, value) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000603', 1, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000501', 3, 'Лабораторные испытания грунтов', 'компл.', 12.0, 'Табл. 63, п. 4', 254400.0);
INSERT INTO doc_expenses (guid, docid, doc_guid, number, name, measure, amount, basis, value) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000604', 2, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000502', 1, 'Топографическая съёмка трассы', 'км', 4.5, 'Табл. 9, п. 3', 410400.0);
INSERT INTO doc_expenses (guid, docid, doc_guid, number, name, measure, amount, basis, value) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000605', 2, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000502', 2, 'Камеральная обработка', 'км', 4.5, 'Табл. 9, п. 7', 152000.0);
INSERT INTO doc_expenses (guid, docid, doc_guid, number, name, measure, amount, basis, value) VALUES ('c0a8e1f4-5b2d-4e7a-9f3c-000000000606', 3, 'c0a8e1f4-5b2d-4e7a-9f3c-000000000503', 1, 'Инженерно-геологическое обследование', 'га', 2.0, 'Табл. 86, п. 1', 22000.0);

-- normative base 1
INSERT INTO geo1_base1 (name, parent, nd) VALUES ('Раздел 1. Инженерно-геодезические изыскания', 0, 100);
INSERT INTO geo1_base1 (name, parent, nd) VALUES ('Раздел 2. Инженерно-геологические изыскания', 0, 200);
INSERT INTO geo1_base1 (name, parent, nd) VALUES ('Полевые работы', 2, 210);
INSERT INTO geo1_base1 (name, parent, nd) VALUES ('Камеральные работы', 2, 220);

INSERT INTO geo1_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Бурение скважин', 2, 'Категория сложности', 'Глубина, м', '', '', '1,2');
INSERT INTO geo1_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Топографическая съёмка', 1, 'Масштаб', '', '', '', '3');

INSERT INTO geo1_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 1', 'II', 'до 15', '', '', 1250.0, 310.0, 0.0, '1 м', '1,2');
INSERT INTO geo1_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 2', 'III', 'до 15', '', '', 1480.0, 355.0, 0.0, '1 м', '1,2');
INSERT INTO geo1_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 3', 'II', 'до 25', '', '', 1610.0, 390.0, 0.0, '1 м', '1,2');
INSERT INTO geo1_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (220, 'Камеральная обработка', 'Табл. 861, п. 1', 'II', '', '', '', 0.0, 820.0, 0.0, '1 м', '1,2');
INSERT INTO geo1_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (100, 'Съёмка 1:500', 'Табл. 9, п. 1', '1:500', '', '', '', 5200.0, 1900.0, 0.0, '1 м', '1,2');

INSERT INTO geo1_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (1, 'К1', 'Прил. 1', 'п. 1', 1.1, 1.0, 1.0);
INSERT INTO geo1_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (1, 'К2', 'Прил. 1', 'п. 2', 1.25, 1.1, 1.0);
INSERT INTO geo1_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (3, 'К3', 'Прил. 1', 'п. 5', 1.0, 1.15, 1.0);

INSERT INTO geo1_base5 (name, col2, col3, value_p, value_k, value_l) VALUES ('Районный коэффициент', 'Общ. указ.', 'п. 8', 1.15, 1.15, 1.0);
INSERT INTO geo1_base5 (name, col2, col3, value_p, value_k, value_l) VALUES ('Зимнее удорожание', 'Общ. указ.', 'п. 9', 1.2, 1.0, 1.0);

INSERT INTO geo1_base6 (name, value) VALUES ('Наименование', 'Справочник базовых цен, база 1');
INSERT INTO geo1_base6 (name, value) VALUES ('Уровень цен', '01.01.2001');
INSERT INTO geo1_base6 (name, value) VALUES ('Регион', 'Москва');

-- normative base 3
INSERT INTO geo3_base1 (name, parent, nd) VALUES ('Раздел 1. Инженерно-геодезические изыскания', 0, 100);
INSERT INTO geo3_base1 (name, parent, nd) VALUES ('Раздел 2. Инженерно-геологические изыскания', 0, 200);
INSERT INTO geo3_base1 (name, parent, nd) VALUES ('Полевые работы', 2, 210);
INSERT INTO geo3_base1 (name, parent, nd) VALUES ('Камеральные работы', 2, 220);

INSERT INTO geo3_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Бурение скважин', 2, 'Категория сложности', 'Глубина, м', '', '', '1,2');
INSERT INTO geo3_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Топографическая съёмка', 1, 'Масштаб', '', '', '', '3');

INSERT INTO geo3_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 1', 'II', 'до 15', '', '', 1250.0, 310.0, 0.0, '1 м', '1,2');
INSERT INTO geo3_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 2', 'III', 'до 15', '', '', 1480.0, 355.0, 0.0, '1 м', '1,2');
INSERT INTO geo3_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 3', 'II', 'до 25', '', '', 1610.0, 390.0, 0.0, '1 м', '1,2');
INSERT INTO geo3_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (220, 'Камеральная обработка', 'Табл. 861, п. 1', 'II', '', '', '', 0.0, 820.0, 0.0, '1 м', '1,2');
INSERT INTO geo3_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (100, 'Съёмка 1:500', 'Табл. 9, п. 1', '1:500', '', '', '', 5200.0, 1900.0, 0.0, '1 м', '1,2');

INSERT INTO geo3_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (1, 'К1', 'Прил. 1', 'п. 1', 1.1, 1.0, 1.0);
INSERT INTO geo3_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (1, 'К2', 'Прил. 1', 'п. 2', 1.25, 1.1, 1.0);
INSERT INTO geo3_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (3, 'К3', 'Прил. 1', 'п. 5', 1.0, 1.15, 1.0);

INSERT INTO geo3_base5 (name, col2, col3, value_p, value_k, value_l) VALUES ('Районный коэффициент', 'Общ. указ.', 'п. 8', 1.15, 1.15, 1.0);
INSERT INTO geo3_base5 (name, col2, col3, value_p, value_k, value_l) VALUES ('Зимнее удорожание', 'Общ. указ.', 'п. 9', 1.2, 1.0, 1.0);

INSERT INTO geo3_base6 (name, value) VALUES ('Наименование', 'Справочник базовых цен, база 3');
INSERT INTO geo3_base6 (name, value) VALUES ('Уровень цен', '01.01.2001');
INSERT INTO geo3_base6 (name, value) VALUES ('Регион', 'Москва');

-- normative base 5
INSERT INTO geo5_base1 (name, parent, nd) VALUES ('Раздел 1. Инженерно-геодезические изыскания', 0, 100);
INSERT INTO geo5_base1 (name, parent, nd) VALUES ('Раздел 2. Инженерно-геологические изыскания', 0, 200);
INSERT INTO geo5_base1 (name, parent, nd) VALUES ('Полевые работы', 2, 210);
INSERT INTO geo5_base1 (name, parent, nd) VALUES ('Камеральные работы', 2, 220);

INSERT INTO geo5_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Бурение скважин', 2, 'Категория сложности', 'Глубина, м', '', '', '1,2');
INSERT INTO geo5_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Топографическая съёмка', 1, 'Масштаб', '', '', '', '3');

INSERT INTO geo5_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs, tz_s, tz_r) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 1', 'II', 'до 15', '', '', 1250.0, 310.0, 0.0, '1 м', '1,2', 125.0, 31.0);
INSERT INTO geo5_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs, tz_s, tz_r) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 2', 'III', 'до 15', '', '', 1480.0, 355.0, 0.0, '1 м', '1,2', 148.0, 35.5);
INSERT INTO geo5_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs, tz_s, tz_r) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 3', 'II', 'до 25', '', '', 1610.0, 390.0, 0.0, '1 м', '1,2', 161.0, 39.0);
INSERT INTO geo5_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs, tz_s, tz_r) VALUES (220, 'Камеральная обработка', 'Табл. 861, п. 1', 'II', '', '', '', 0.0, 820.0, 0.0, '1 м', '1,2', 0.0, 82.0);
INSERT INTO geo5_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs, tz_s, tz_r) VALUES (100, 'Съёмка 1:500', 'Табл. 9, п. 1', '1:500', '', '', '', 5200.0, 1900.0, 0.0, '1 м', '1,2', 520.0, 190.0);

INSERT INTO geo5_base4 (parent, name, col2, col3, value_p, value_k, value_l, tz_s, tz_r) VALUES (1, 'К1', 'Прил. 1', 'п. 1', 1.1, 1.0, 1.0, 0.5, 0.25);
INSERT INTO geo5_base4 (parent, name, col2, col3, value_p, value_k, value_l, tz_s, tz_r) VALUES (1, 'К2', 'Прил. 1', 'п. 2', 1.25, 1.1, 1.0, 0.5, 0.25);
INSERT INTO geo5_base4 (parent, name, col2, col3, value_p, value_k, value_l, tz_s, tz_r) VALUES (3, 'К3', 'Прил. 1', 'п. 5', 1.0, 1.15, 1.0, 0.5, 0.25);

INSERT INTO geo5_base5 (name, col2, col3, value_p, value_k, value_l, tz_s, tz_r) VALUES ('Районный коэффициент', 'Общ. указ.', 'п. 8', 1.15, 1.15, 1.0, 1.05, 1.02);
INSERT INTO geo5_base5 (name, col2, col3, value_p, value_k, value_l, tz_s, tz_r) VALUES ('Зимнее удорожание', 'Общ. указ.', 'п. 9', 1.2, 1.0, 1.0, 1.05, 1.02);

INSERT INTO geo5_base6 (name, value) VALUES ('Наименование', 'Справочник базовых цен, база 5');
INSERT INTO geo5_base6 (name, value) VALUES ('Уровень цен', '01.01.2001');
INSERT INTO geo5_base6 (name, value) VALUES ('Регион', 'Москва');

-- normative base 6
INSERT INTO geo6_base1 (name, parent, nd) VALUES ('Раздел 1. Инженерно-геодезические изыскания', 0, 100);
INSERT INTO geo6_base1 (name, parent, nd) VALUES ('Раздел 2. Инженерно-геологические изыскания', 0, 200);
INSERT INTO geo6_base1 (name, parent, nd) VALUES ('Полевые работы', 2, 210);
INSERT INTO geo6_base1 (name, parent, nd) VALUES ('Камеральные работы', 2, 220);

INSERT INTO geo6_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Бурение скважин', 2, 'Категория сложности', 'Глубина, м', '', '', '1,2');
INSERT INTO geo6_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Топографическая съёмка', 1, 'Масштаб', '', '', '', '3');

INSERT INTO geo6_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 1', 'II', 'до 15', '', '', 1250.0, 310.0, 0.0, '1 м', '1,2');
INSERT INTO geo6_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 2', 'III', 'до 15', '', '', 1480.0, 355.0, 0.0, '1 м', '1,2');
INSERT INTO geo6_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 3', 'II', 'до 25', '', '', 1610.0, 390.0, 0.0, '1 м', '1,2');
INSERT INTO geo6_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (220, 'Камеральная обработка', 'Табл. 861, п. 1', 'II', '', '', '', 0.0, 820.0, 0.0, '1 м', '1,2');
INSERT INTO geo6_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, measure, koefs) VALUES (100, 'Съёмка 1:500', 'Табл. 9, п. 1', '1:500', '', '', '', 5200.0, 1900.0, 0.0, '1 м', '1,2');

INSERT INTO geo6_base4 (nd, name, full_name, basis, value_p, value_k, value_l, value_dop1, value_dop2, non_standard, is_pol, is_kam, is_lab, is_dop1, is_dop2, formula, min_value, max_value, hint, "Group", "AmountIsInt") VALUES (210, 'Кзим', 'Коэффициент зимнего удорожания', 'Прил. 2, п. 1', 1.2, 1.0, 1.0, 0.0, 0.0, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, '', 1.0, 1.3, 'Для полевых работ в зимний период', 1, FALSE);
INSERT INTO geo6_base4 (nd, name, full_name, basis, value_p, value_k, value_l, value_dop1, value_dop2, non_standard, is_pol, is_kam, is_lab, is_dop1, is_dop2, formula, min_value, max_value, hint, "Group", "AmountIsInt") VALUES (210, 'Кскв', 'Число скважин', 'Прил. 2, п. 4', 1.0, 1.0, 1.0, 0.0, 0.0, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, 'n*1,05', 1.0, 10.0, 'Целое число скважин', 2, TRUE);

INSERT INTO geo6_base5 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Общий коэффициент на районы Крайнего Севера', 1, 'Район', '', '', '', '1.5');
INSERT INTO geo6_base5 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Коэффициент на стеснённые условия', 0, '', '', '', '', '1.1');

INSERT INTO geo6_base6 (name, value) VALUES ('Наименование', 'Справочник базовых цен, база 6');
INSERT INTO geo6_base6 (name, value) VALUES ('Уровень цен', '01.01.2001');
INSERT INTO geo6_base6 (name, value) VALUES ('Регион', 'Москва');

-- normative base 8
INSERT INTO geo8_base1 (name, parent, nd) VALUES ('Раздел 1. Инженерно-геодезические изыскания', 0, 100);
INSERT INTO geo8_base1 (name, parent, nd) VALUES ('Раздел 2. Инженерно-геологические изыскания', 0, 200);
INSERT INTO geo8_base1 (name, parent, nd) VALUES ('Полевые работы', 2, 210);
INSERT INTO geo8_base1 (name, parent, nd) VALUES ('Камеральные работы', 2, 220);

INSERT INTO geo8_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Бурение скважин', 2, 'Категория сложности', 'Глубина, м', '', '', '1,2');
INSERT INTO geo8_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Топографическая съёмка', 1, 'Масштаб', '', '', '', '3');

INSERT INTO geo8_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 1', 'II', 'до 15', '', '', 1250.0, 310.0, 0.0, 1500.0, 372.0, '1 м', '1,2');
INSERT INTO geo8_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 2', 'III', 'до 15', '', '', 1480.0, 355.0, 0.0, 1776.0, 426.0, '1 м', '1,2');
INSERT INTO geo8_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 3', 'II', 'до 25', '', '', 1610.0, 390.0, 0.0, 1932.0, 468.0, '1 м', '1,2');
INSERT INTO geo8_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (220, 'Камеральная обработка', 'Табл. 861, п. 1', 'II', '', '', '', 0.0, 820.0, 0.0, 0.0, 984.0, '1 м', '1,2');
INSERT INTO geo8_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (100, 'Съёмка 1:500', 'Табл. 9, п. 1', '1:500', '', '', '', 5200.0, 1900.0, 0.0, 6240.0, 2280.0, '1 м', '1,2');

INSERT INTO geo8_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (1, 'К1', 'Прил. 1', 'п. 1', 1.1, 1.0, 1.0);
INSERT INTO geo8_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (1, 'К2', 'Прил. 1', 'п. 2', 1.25, 1.1, 1.0);
INSERT INTO geo8_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (3, 'К3', 'Прил. 1', 'п. 5', 1.0, 1.15, 1.0);

INSERT INTO geo8_base5 (name, col2, col3, value_p, value_k, value_l) VALUES ('Районный коэффициент', 'Общ. указ.', 'п. 8', 1.15, 1.15, 1.0);
INSERT INTO geo8_base5 (name, col2, col3, value_p, value_k, value_l) VALUES ('Зимнее удорожание', 'Общ. указ.', 'п. 9', 1.2, 1.0, 1.0);

INSERT INTO geo8_base6 (name, value) VALUES ('Наименование', 'Справочник базовых цен, база 8');
INSERT INTO geo8_base6 (name, value) VALUES ('Уровень цен', '01.01.2001');
INSERT INTO geo8_base6 (name, value) VALUES ('Регион', 'Москва');

-- normative base 9
INSERT INTO geo9_base1 (name, parent, nd) VALUES ('Раздел 1. Инженерно-геодезические изыскания', 0, 100);
INSERT INTO geo9_base1 (name, parent, nd) VALUES ('Раздел 2. Инженерно-геологические изыскания', 0, 200);
INSERT INTO geo9_base1 (name, parent, nd) VALUES ('Полевые работы', 2, 210);
INSERT INTO geo9_base1 (name, parent, nd) VALUES ('Камеральные работы', 2, 220);

INSERT INTO geo9_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Бурение скважин', 2, 'Категория сложности', 'Глубина, м', '', '', '1,2');
INSERT INTO geo9_base2 (deyst, par_num, par1, par2, par3, par4, koefs2) VALUES ('Топографическая съёмка', 1, 'Масштаб', '', '', '', '3');

INSERT INTO geo9_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 1', 'II', 'до 15', '', '', 1250.0, 310.0, 0.0, 1500.0, 372.0, '1 м', '1,2');
INSERT INTO geo9_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 2', 'III', 'до 15', '', '', 1480.0, 355.0, 0.0, 1776.0, 426.0, '1 м', '1,2');
INSERT INTO geo9_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (210, 'Бурение колонковое', 'Табл. 86, п. 3', 'II', 'до 25', '', '', 1610.0, 390.0, 0.0, 1932.0, 468.0, '1 м', '1,2');
INSERT INTO geo9_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (220, 'Камеральная обработка', 'Табл. 861, п. 1', 'II', '', '', '', 0.0, 820.0, 0.0, 0.0, 984.0, '1 м', '1,2');
INSERT INTO geo9_base3 (nd, col2, col3, par1v, par2v, par3v, par4v, value_p, value_k, value_l, value_p_c, value_k_c, measure, koefs) VALUES (100, 'Съёмка 1:500', 'Табл. 9, п. 1', '1:500', '', '', '', 5200.0, 1900.0, 0.0, 6240.0, 2280.0, '1 м', '1,2');

INSERT INTO geo9_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (1, 'К1', 'Прил. 1', 'п. 1', 1.1, 1.0, 1.0);
INSERT INTO geo9_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (1, 'К2', 'Прил. 1', 'п. 2', 1.25, 1.1, 1.0);
INSERT INTO geo9_base4 (parent, name, col2, col3, value_p, value_k, value_l) VALUES (3, 'К3', 'Прил. 1', 'п. 5', 1.0, 1.15, 1.0);

INSERT INTO geo9_base5 (name, col2, col3, value_p, value_k, value_l) VALUES ('Районный коэффициент', 'Общ. указ.', 'п. 8', 1.15, 1.15, 1.0);
INSERT INTO geo9_base5 (name, col2, col3, value_p, value_k, value_l) VALUES ('Зимнее удорожание', 'Общ. указ.', 'п. 9', 1.2, 1.0, 1.0);

INSERT INTO geo9_base6 (name, value) VALUES ('Наименование', 'Справочник базовых цен, база 9');
INSERT INTO geo9_base6 (name, value) VALUES ('Уровень цен', '01.01.2001');
INSERT INTO geo9_base6 (name, value) VALUES ('Регион', 'Москва');
