-- Mestaval's database: patients, each patient's daily urine volume and each
-- day's hourly volumes. Dates and times are text, as the data layer stores them.
PRAGMA journal_mode=WAL;

CREATE TABLE fio (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    fio  TEXT
);

CREATE TABLE SUT (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    -- Every day belongs to a patient, and a patient who still has days
    -- cannot be deleted.
    IDN    INTEGER NOT NULL REFERENCES fio(ID) ON DELETE RESTRICT,
    SUT    TEXT,
    SUTML  INTEGER
);

CREATE TABLE VREMIA (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    -- Every hourly row belongs to a day, and a day that still has hourly
    -- rows cannot be deleted.
    IDT     INTEGER NOT NULL REFERENCES SUT(ID) ON DELETE RESTRICT,
    VREMIA  TEXT,
    ML      INTEGER
);

CREATE INDEX SUT_IDN ON SUT(IDN);
CREATE INDEX VREMIA_IDT ON VREMIA(IDT);
