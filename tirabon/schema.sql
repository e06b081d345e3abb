-- Tirabon's database: patients, their dated results and each result's
-- readings of the day. The weight condition repeats the program's own, so
-- that no other client can store a weight the program would refuse; a
-- patient or a result that still has rows below it cannot be deleted.
PRAGMA journal_mode=WAL;

CREATE TABLE gl1 (
    id    INTEGER PRIMARY KEY AUTOINCREMENT,
    fio   TEXT,
    dia   TEXT,
    m     NUMERIC CHECK (m>=0 and m<500 or m is NULL)
);

CREATE TABLE gl2 (
    id    INTEGER PRIMARY KEY AUTOINCREMENT,
    idgl  INTEGER NOT NULL REFERENCES gl1(id) ON DELETE RESTRICT,
    data  TEXT,
    gluc  NUMERIC,
    pH    NUMERIC,
    Na    INTEGER,
    K     REAL,
    Moch  REAL,
    ABE   REAL
);

CREATE TABLE gl3 (
    id    INTEGER PRIMARY KEY AUTOINCREMENT,
    idg   INTEGER NOT NULL REFERENCES gl2(id) ON DELETE RESTRICT,
    time  TEXT,
    gluc  NUMERIC,
    pH    NUMERIC
);

CREATE INDEX gl2_idgl ON gl2(idgl);
CREATE INDEX gl3_idg ON gl3(idg);
