-- The database of the OstivShared library on SQLite (3.35 or later: keys are read back with
-- INSERT ... RETURNING). UUIDs are stored as text in the braceless lower-case form the library writes.

-- the estimate documents

CREATE TABLE docs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT,
    type INTEGER,
    date DATE,
    date_act DATE,
    nomer TEXT,
    dog1 TEXT,
    dog2 TEXT,
    dog3 TEXT,
    comment TEXT,
    org INTEGER,
    author INTEGER,
    zakaz INTEGER,
    object TEXT,
    stad INTEGER,
    etap INTEGER,
    vid INTEGER,
    ostiv_vid INTEGER,
    num INTEGER,
    nd TEXT,
    par_r TEXT,
    value TEXT,
    value_k TEXT,
    value_l TEXT,
    params TEXT,
    act_num TEXT,
    date_dopol DATE,
    free_jobs TEXT,
    koef1_num TEXT,
    koef2_num TEXT,
    koefs1 TEXT,
    koefs2 TEXT,
    k1 REAL,
    k2 REAL,
    k3 REAL,
    k4 REAL,
    k5 REAL,
    k6 REAL,
    k1n TEXT,
    k2n TEXT,
    k3n TEXT,
    k4n TEXT,
    k5n TEXT,
    k6n TEXT,
    k2e INTEGER,
    k3e INTEGER,
    k4e INTEGER,
    k5e INTEGER,
    k6e INTEGER,
    opened INTEGER,
    predoplata TEXT,
    kvartal INTEGER,
    year TEXT,
    stoimost REAL,
    nds REAL,
    avans REAL,
    raboty_num INTEGER,
    raboty TEXT,
    raboty_ostiv TEXT,
    avans_num INTEGER,
    avansy TEXT,
    avans_ostiv TEXT,
    status INTEGER,
    act INTEGER,
    blank TEXT,
    CurrencyId TEXT,
    region INTEGER,
    PriceLevelCurQuarter INTEGER,
    PriceLevelCurYear INTEGER
);

-- the expense lines of a document, tied to it by docid and doc_guid

CREATE TABLE doc_expenses (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT,
    docid INTEGER,
    doc_guid TEXT,
    number INTEGER,
    name TEXT,
    measure TEXT,
    amount REAL,
    basis TEXT,
    value REAL
);

-- VAT rates

CREATE TABLE sprav_nds (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT,
    name TEXT,
    nds REAL
);

-- organisations; dir is the id of the director in sprav_sotr

CREATE TABLE sprav_org (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT,
    type INTEGER,
    name TEXT,
    name_full TEXT,
    nds REAL,
    adres1 TEXT,
    adres2 TEXT,
    phone TEXT,
    inn TEXT,
    kpp TEXT,
    ogrn TEXT,
    okved TEXT,
    okpo TEXT,
    bank_name TEXT,
    bank_ks TEXT,
    bank_city TEXT,
    bank_bik TEXT,
    bank_rs TEXT,
    dir INTEGER,
    dir_vlize TEXT,
    basis TEXT
);

-- employees; org is the guid of their organisation

CREATE TABLE sprav_sotr (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT,
    org TEXT,
    name TEXT,
    name_full TEXT,
    name_dolzh TEXT
);

-- currencies with the word forms of their units

CREATE TABLE sprav_currency (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT,
    code TEXT,
    name TEXT,
    name_full TEXT,
    whole_gender INTEGER,
    whole1 TEXT,
    whole2 TEXT,
    whole5 TEXT,
    fract_gender INTEGER,
    fract1 TEXT,
    fract2 TEXT,
    fract5 TEXT
);

-- regions, looked up by Code

CREATE TABLE Regions (
    RegionId INTEGER PRIMARY KEY AUTOINCREMENT,
    Code INTEGER,
    Name TEXT
);

-- the version of the stored data, one row per data kind

CREATE TABLE "tabVersion" (
    "DataType" INTEGER PRIMARY KEY,
    "Version1" INTEGER,
    "Version2" INTEGER,
    "Version3" INTEGER
);

CREATE INDEX doc_expenses_docid ON doc_expenses (docid);

CREATE INDEX doc_expenses_doc_guid ON doc_expenses (doc_guid);

CREATE INDEX sprav_sotr_org ON sprav_sotr (org);

CREATE INDEX docs_guid ON docs (guid);

CREATE INDEX sprav_currency_guid ON sprav_currency (guid);

CREATE INDEX sprav_org_guid ON sprav_org (guid);


-- normative base 1: the common shape of every kind

CREATE TABLE geo1_base1 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    parent INTEGER,
    nd INTEGER
);

CREATE TABLE geo1_base2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    deyst TEXT,
    par_num INTEGER,
    par1 TEXT,
    par2 TEXT,
    par3 TEXT,
    par4 TEXT,
    koefs2 TEXT
);

CREATE TABLE geo1_base3 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nd INTEGER,
    col2 TEXT,
    col3 TEXT,
    par1v TEXT,
    par2v TEXT,
    par3v TEXT,
    par4v TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    measure TEXT,
    koefs TEXT
);

CREATE TABLE geo1_base4 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL
);

CREATE TABLE geo1_base5 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL
);

CREATE TABLE geo1_base6 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    value TEXT
);

CREATE INDEX geo1_base1_parent ON geo1_base1 (parent);

CREATE INDEX geo1_base3_nd ON geo1_base3 (nd);

CREATE INDEX geo1_base6_name ON geo1_base6 (name);

CREATE INDEX geo1_base4_parent ON geo1_base4 (parent);


-- normative base 3: its prices include the rows of table 86

CREATE TABLE geo3_base1 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    parent INTEGER,
    nd INTEGER
);

CREATE TABLE geo3_base2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    deyst TEXT,
    par_num INTEGER,
    par1 TEXT,
    par2 TEXT,
    par3 TEXT,
    par4 TEXT,
    koefs2 TEXT
);

CREATE TABLE geo3_base3 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nd INTEGER,
    col2 TEXT,
    col3 TEXT,
    par1v TEXT,
    par2v TEXT,
    par3v TEXT,
    par4v TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    measure TEXT,
    koefs TEXT
);

CREATE TABLE geo3_base4 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL
);

CREATE TABLE geo3_base5 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL
);

CREATE TABLE geo3_base6 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    value TEXT
);

CREATE INDEX geo3_base1_parent ON geo3_base1 (parent);

CREATE INDEX geo3_base3_nd ON geo3_base3 (nd);

-- The table-86 read looks its rows up by the beginning of col3 (LIKE 'Табл. 86,%'); SQLite uses an
-- index for such a LIKE only when the index compares like LIKE does, without case.
CREATE INDEX geo3_base3_col3 ON geo3_base3 (col3 COLLATE NOCASE);

CREATE INDEX geo3_base6_name ON geo3_base6 (name);

CREATE INDEX geo3_base4_parent ON geo3_base4 (parent);


-- normative base 5: prices and coefficients carry tz_s and tz_r

CREATE TABLE geo5_base1 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    parent INTEGER,
    nd INTEGER
);

CREATE TABLE geo5_base2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    deyst TEXT,
    par_num INTEGER,
    par1 TEXT,
    par2 TEXT,
    par3 TEXT,
    par4 TEXT,
    koefs2 TEXT
);

CREATE TABLE geo5_base3 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nd INTEGER,
    col2 TEXT,
    col3 TEXT,
    par1v TEXT,
    par2v TEXT,
    par3v TEXT,
    par4v TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    measure TEXT,
    koefs TEXT,
    tz_s REAL,
    tz_r REAL
);

CREATE TABLE geo5_base4 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    tz_s REAL,
    tz_r REAL
);

CREATE TABLE geo5_base5 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    tz_s REAL,
    tz_r REAL
);

CREATE TABLE geo5_base6 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    value TEXT
);

CREATE INDEX geo5_base1_parent ON geo5_base1 (parent);

CREATE INDEX geo5_base3_nd ON geo5_base3 (nd);

CREATE INDEX geo5_base6_name ON geo5_base6 (name);

CREATE INDEX geo5_base4_parent ON geo5_base4 (parent);


-- normative base 6: private coefficients of 22 columns grouped by nd; kind 5 holds rows shaped like normatives

CREATE TABLE geo6_base1 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    parent INTEGER,
    nd INTEGER
);

CREATE TABLE geo6_base2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    deyst TEXT,
    par_num INTEGER,
    par1 TEXT,
    par2 TEXT,
    par3 TEXT,
    par4 TEXT,
    koefs2 TEXT
);

CREATE TABLE geo6_base3 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nd INTEGER,
    col2 TEXT,
    col3 TEXT,
    par1v TEXT,
    par2v TEXT,
    par3v TEXT,
    par4v TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    measure TEXT,
    koefs TEXT
);

CREATE TABLE geo6_base4 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nd INTEGER,
    name TEXT,
    full_name TEXT,
    basis TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    value_dop1 REAL,
    value_dop2 REAL,
    non_standard BOOLEAN,
    is_pol BOOLEAN,
    is_kam BOOLEAN,
    is_lab BOOLEAN,
    is_dop1 BOOLEAN,
    is_dop2 BOOLEAN,
    formula TEXT,
    min_value REAL,
    max_value REAL,
    hint TEXT,
    "Group" INTEGER,
    AmountIsInt BOOLEAN
);

CREATE TABLE geo6_base5 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    deyst TEXT,
    par_num INTEGER,
    par1 TEXT,
    par2 TEXT,
    par3 TEXT,
    par4 TEXT,
    koefs2 TEXT
);

CREATE TABLE geo6_base6 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    value TEXT
);

CREATE INDEX geo6_base1_parent ON geo6_base1 (parent);

CREATE INDEX geo6_base3_nd ON geo6_base3 (nd);

CREATE INDEX geo6_base6_name ON geo6_base6 (name);

CREATE INDEX geo6_base4_nd ON geo6_base4 (nd);


-- normative base 8: prices carry value_p_c and value_k_c

CREATE TABLE geo8_base1 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    parent INTEGER,
    nd INTEGER
);

CREATE TABLE geo8_base2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    deyst TEXT,
    par_num INTEGER,
    par1 TEXT,
    par2 TEXT,
    par3 TEXT,
    par4 TEXT,
    koefs2 TEXT
);

CREATE TABLE geo8_base3 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nd INTEGER,
    col2 TEXT,
    col3 TEXT,
    par1v TEXT,
    par2v TEXT,
    par3v TEXT,
    par4v TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    value_p_c REAL,
    value_k_c REAL,
    measure TEXT,
    koefs TEXT
);

CREATE TABLE geo8_base4 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL
);

CREATE TABLE geo8_base5 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL
);

CREATE TABLE geo8_base6 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    value TEXT
);

CREATE INDEX geo8_base1_parent ON geo8_base1 (parent);

CREATE INDEX geo8_base3_nd ON geo8_base3 (nd);

CREATE INDEX geo8_base6_name ON geo8_base6 (name);

CREATE INDEX geo8_base4_parent ON geo8_base4 (parent);


-- normative base 9: prices carry value_p_c and value_k_c

CREATE TABLE geo9_base1 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    parent INTEGER,
    nd INTEGER
);

CREATE TABLE geo9_base2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    deyst TEXT,
    par_num INTEGER,
    par1 TEXT,
    par2 TEXT,
    par3 TEXT,
    par4 TEXT,
    koefs2 TEXT
);

CREATE TABLE geo9_base3 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nd INTEGER,
    col2 TEXT,
    col3 TEXT,
    par1v TEXT,
    par2v TEXT,
    par3v TEXT,
    par4v TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL,
    value_p_c REAL,
    value_k_c REAL,
    measure TEXT,
    koefs TEXT
);

CREATE TABLE geo9_base4 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL
);

CREATE TABLE geo9_base5 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    col2 TEXT,
    col3 TEXT,
    value_p REAL,
    value_k REAL,
    value_l REAL
);

CREATE TABLE geo9_base6 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    value TEXT
);

CREATE INDEX geo9_base1_parent ON geo9_base1 (parent);

CREATE INDEX geo9_base3_nd ON geo9_base3 (nd);

CREATE INDEX geo9_base6_name ON geo9_base6 (name);

CREATE INDEX geo9_base4_parent ON geo9_base4 (parent);
