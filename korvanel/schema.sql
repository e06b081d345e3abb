-- Korvanel's database: patients and their dated laboratory results.
-- The value conditions repeat the program's own accepted ranges, so that no
-- other client can store a value the program would refuse.
PRAGMA journal_mode=WAL;

CREATE TABLE FIO_KALF (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_kalf  INTEGER,
    IST      REAL,
    DATA     TEXT,
    FIO      TEXT,
    Diagnoz  TEXT,
    Zam      TEXT
);

CREATE TABLE INT1 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    -- A patient who still has results cannot be deleted.
    IDINT     INTEGER NOT NULL REFERENCES FIO_KALF(ID) ON DELETE RESTRICT,
    DATA      TEXT,
    -- Potassium is the one value a result must hold.
    K         REAL NOT NULL CHECK (K Between 1 And 10),
    Na        REAL CHECK (Na>=20 and Na<250 or Na is NULL),
    Cl        REAL CHECK (Cl>5 and Cl<300 or Cl is NULL),
    Mg        REAL CHECK (Mg>0 and Mg<10 or Mg is NULL),
    Ca        REAL CHECK (Ca>0 and Ca<20 or Ca is NULL),
    Mochevina REAL CHECK (Mochevina>0 and Mochevina<200 or Mochevina is NULL),
    Ht        REAL CHECK (Ht>=5 and Ht<100 or Ht is NULL),
    PO2       REAL CHECK (PO2>=10 and PO2<200 or PO2 is NULL),
    PCO2      REAL CHECK (PCO2>=1 and PCO2<200 or PCO2 is NULL),
    PH        REAL CHECK (PH>5 and PH<8 or PH is NULL),
    ABE       REAL CHECK (ABE>-40 and ABE<40 or ABE is NULL),
    FioO2     REAL CHECK (FioO2>1 and FioO2<100 or FioO2 is NULL),
    Hb        REAL CHECK (Hb>5 and Hb<400 or Hb is NULL),
    Bil       REAL CHECK (Bil>0 and Bil<500 or Bil is NULL),
    ALT       REAL CHECK (ALT>0 and ALT<10 or ALT is NULL),
    AST       REAL CHECK (AST>=0 and AST<10 or AST is NULL),
    Bilpr     REAL CHECK (Bilpr>0 and Bilpr<500 or Bilpr is NULL),
    Bilnepr   REAL CHECK (Bilnepr>0 and Bilnepr<500 or Bilnepr is NULL),
    Kreat     REAL CHECK (Kreat>0 and Kreat<1000 or Kreat is NULL),
    Er        REAL CHECK (Er>0 and Er<50 or Er is NULL),
    MASSA     REAL CHECK (MASSA>0 and MASSA<500 or MASSA is NULL),
    Gluc      REAL CHECK (Gluc>0 and Gluc<200 or Gluc is NULL),
    Belok     REAL CHECK (Belok>5 and Belok<300 or Belok is NULL),
    Alb       REAL CHECK (Alb>5 and Alb<300 or Alb is NULL),
    SO2       REAL CHECK (SO2>30 and SO2<=100 or SO2 is NULL),
    HCO3      REAL CHECK (HCO3>5 and HCO3<200 or HCO3 is NULL),
    Voz       REAL CHECK (Voz>0 and Voz<150 or Voz is NULL),
    Ojog      REAL CHECK (Ojog>0 and Ojog<100 or Ojog is NULL)
);

CREATE INDEX INT1_IDINT ON INT1(IDINT);
