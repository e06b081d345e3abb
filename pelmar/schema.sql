PRAGMA journal_mode=WAL;

-- One row per patient: age and the intoxication index of ten observation days.
CREATE TABLE Pelmar (
  Num  INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  age  REAL,
  D1   REAL,
  D2   REAL,
  D3   REAL,
  D4   REAL,
  D5   REAL,
  D6   REAL,
  D7   REAL,
  D8   REAL,
  D9   REAL,
  D10  REAL
);

-- The program reads the rows in name order.
CREATE INDEX PelmarName ON Pelmar (Name);
