// The main form's data components: the connection, the patient and result
// tables with their fields and accepted values, the count query, and the
// handlers that guard every store and delete.

#include "intens.h"

#include "derivation.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/ui/recordprompts.h"

using namespace platform::data;
using platform::dialogs::Button;
using platform::dialogs::Icon;

namespace {

// A bare file name with no directory, converted from Latin-1 when the connection is made.
const char *const kDatabaseFile = "Korvanel.mdb";

// Pairs a field of INT1 with the SQL condition that createDataComponents attaches to it as a
// constraint; each entry adds one Float field.
struct Measurement {
    const char *field;
    const char *condition;
};

// Accepted values of every measurement, as SQL conditions over the value.
const Measurement kMeasurements[] = {
    {"K", "Between 1 And 10"},
    {"Na", "Na>=20 and Na<250 or Na is NULL"},
    {"Cl", "Cl>5 and Cl<300 or Cl is NULL"},
    {"Mg", "Mg>0 and Mg<10 or Mg is NULL"},
    {"Ca", "Ca>0 and Ca<20 or Ca is NULL"},
    {"Mochevina", "Mochevina>0 and Mochevina<200 or Mochevina is NULL"},
    {"Ht", "Ht>=5 and Ht<100 or Ht is NULL"},
    {"PO2", "PO2>=10 and PO2<200 or PO2 is NULL"},
    {"PCO2", "PCO2>=1 and PCO2<200 or PCO2 is NULL"},
    {"PH", "PH>5 and PH<8 or PH is NULL"},
    {"ABE", "ABE>-40 and ABE<40 or ABE is NULL"},
    {"FioO2", "FioO2>1 and FioO2<100 or FioO2 is NULL"},
    {"Hb", "Hb>5 and Hb<400 or Hb is NULL"},
    {"Bil", "Bil>0 and Bil<500 or Bil is NULL"},
    {"ALT", "ALT>0 and ALT<10 or ALT is NULL"},
    {"AST", "AST>=0 and AST<10 or AST is NULL"},
    {"Bilpr", "Bilpr>0 and Bilpr<500 or Bilpr is NULL"},
    {"Bilnepr", "Bilnepr>0 and Bilnepr<500 or Bilnepr is NULL"},
    {"Kreat", "Kreat>0 and Kreat<1000 or Kreat is NULL"},
    {"Er", "Er>0 and Er<50 or Er is NULL"},
    {"MASSA", "MASSA>0 and MASSA<500 or MASSA is NULL"},
    {"Gluc", "Gluc>0 and Gluc<200 or Gluc is NULL"},
    {"Belok", "Belok>5 and Belok<300 or Belok is NULL"},
    {"Alb", "Alb>5 and Alb<300 or Alb is NULL"},
    {"SO2", "SO2>30 and SO2<=100 or SO2 is NULL"},
    {"HCO3", "HCO3>5 and HCO3<200 or HCO3 is NULL"},
    {"Voz", "Voz>0 and Voz<150 or Voz is NULL"},
    {"Ojog", "Ojog>0 and Ojog<100 or Ojog is NULL"},
};

} // namespace

// The order is connection, patients table, results table linked to its master, derivation query,
// count query, handler wiring and then opening. The handlers are wired before any open, so every
// store and delete is guarded from the start.
void TForm17::createDataComponents()
{
    // Opened while the form is created, before any handler runs: a missing
    // or unreadable file ends the start-up here with its message.
    ADOConnection1 = std::make_unique<Connection>(QString::fromLatin1(kDatabaseFile));
    // Borrowed pointer; the connection stays owned by ADOConnection1, and every table and query
    // below is built on it.
    Connection *conn = ADOConnection1.get();

    ADOTable1 = new Table(conn, QStringLiteral("FIO_KALF"), this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    ADOTable1->addField(QStringLiteral("ID"), FieldKind::AutoInc);
    ADOTable1->addField(QStringLiteral("ID_kalf"), FieldKind::Integer);
    ADOTable1->addField(QStringLiteral("IST"), FieldKind::Float);
    ADOTable1->addField(QStringLiteral("DATA"), FieldKind::DateTime);
    // Size 20, matching the maximum length that buildPatientPane sets on the name editor.
    ADOTable1->addField(QStringLiteral("FIO"), FieldKind::String, 20);
    ADOTable1->addField(QStringLiteral("Diagnoz"), FieldKind::Memo);
    ADOTable1->addField(QStringLiteral("Zam"), FieldKind::Memo);
    DataSource1 = new DataSource(ADOTable1, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    ADOTable2 = new Table(conn, QStringLiteral("INT1"), this);
    ADOTable2->setObjectName(QStringLiteral("ADOTable2"));
    ADOTable2->addField(QStringLiteral("ID"), FieldKind::AutoInc);
    ADOTable2->addField(QStringLiteral("IDINT"), FieldKind::Integer);
    ADOTable2->addField(QStringLiteral("DATA"), FieldKind::DateTime);
    // Adds one Float field per entry of kMeasurements; every field gives the same message when its
    // condition fails.
    for (const Measurement &m : kMeasurements)
        ADOTable2->addField(QString::fromLatin1(m.field), FieldKind::Float)
            ->setConstraint(QString::fromLatin1(m.condition), QStringLiteral("Недопустимое значение поля!"));
    // The results table shows only the INT1 rows whose IDINT equals the ID of the current patient
    // in DataSource1.
    ADOTable2->setMasterSource(DataSource1, QStringLiteral("ID"), QStringLiteral("IDINT"));
    DataSource2 = new DataSource(ADOTable2, this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));

    ADOQuery1 = new Query(conn, this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setSql(korvanel::derivationSql());
    // Declared, so each column keeps its kind whatever the first run returns:
    // the date, the integer 2000, and 62 numbers.
    for (int i = 0; i < korvanel::kDerivationColumns; ++i) {
        const QString name = korvanel::derivationFieldName(i);
        // The column at kDerivationDataColumn becomes DateTime, the column named Expr1059 becomes
        // Integer, and every other column becomes Float. All of them are read-only, so the
        // read-outs cannot be edited.
        const FieldKind kind = i == korvanel::kDerivationDataColumn ? FieldKind::DateTime
            : name == QLatin1String("Expr1059")                     ? FieldKind::Integer
                                                                    : FieldKind::Float;
        ADOQuery1->addField(name, kind)->setReadOnly(true);
    }
    // The derivation query is bound to DataSource2, the results source, rather than to the
    // patients source.
    ADOQuery1->setDataSource(DataSource2);
    DataSource3 = new DataSource(ADOQuery1, this);
    DataSource3->setObjectName(QStringLiteral("DataSource3"));

    ADOQuery2 = new Query(conn, this);
    ADOQuery2->setObjectName(QStringLiteral("ADOQuery2"));
    // The count comes back as the single column declared as Expr1000, the name the patient pane's
    // LED reads.
    ADOQuery2->setSql({QStringLiteral(" Select count(*)"), QStringLiteral("from FIO_KALF")});
    ADOQuery2->addField(QStringLiteral("Expr1000"), FieldKind::Integer);
    DataSource4 = new DataSource(ADOQuery2, this);
    DataSource4->setObjectName(QStringLiteral("DataSource4"));

    ADOTable1->beforePost = [this](DataSet &ds) { ADOTable1BeforePost(ds); };
    ADOTable2->beforePost = [this](DataSet &ds) { ADOTable2BeforePost(ds); };
    ADOTable1->beforeDelete = [this](DataSet &ds) { ADOTable1BeforeDelete(ds); };
    ADOTable2->beforeDelete = [this](DataSet &ds) { ADOTable2BeforeDelete(ds); };
    ADOTable1->afterPost = [this](DataSet &ds) { ADOTable1AfterPost(ds); };
    ADOTable1->afterDelete = [this](DataSet &ds) { ADOTable1AfterDelete(ds); };

    // Opened in this order while the form is created.
    ADOTable1->open();
    // The results table is opened after its master, so the master-detail link has an open patient
    // set to follow.
    ADOTable2->open();
    ADOQuery2->open();
}

// Reopens whichever tables are closed each time the window is activated. The results table is
// opened only when inactive, and is closed again if it has no rows.
void TForm17::FormActivate(QObject *)
{
    try {
        if (!ADOTable1->isActive())
            ADOTable1->open();
        if (ADOTable2->isActive())
            return;
        ADOTable2->open();
        // An empty results table is closed again, so the next activation opens it once more and
        // checks again.
        if (ADOTable2->isEmpty())
            ADOTable2->close();
    } catch (const std::exception &) {
        // Any std::exception from these opens ends in this one message box, and the window stays
        // open.
        platform::dialogs::messageBox(QStringLiteral("Ошибка"), QStringLiteral("Нет базы данных"),
                                      {Button::Ok}, Icon::Information);
    }
}


// A refused store drops what was typed.
void TForm17::ADOTable1BeforePost(DataSet &ds) { platform::ui::askStore(ds, platform::ui::RefusedStore::Dropped); }
// Same rule as the patients table: a refused store drops what was typed.
void TForm17::ADOTable2BeforePost(DataSet &ds) { platform::ui::askStore(ds, platform::ui::RefusedStore::Dropped); }
// The data set argument is not used; the prompt alone decides whether the delete goes ahead, for
// both tables.
void TForm17::ADOTable1BeforeDelete(DataSet &) { platform::ui::askDelete(); }
void TForm17::ADOTable2BeforeDelete(DataSet &) { platform::ui::askDelete(); }

void TForm17::ADOTable1AfterPost(DataSet &)
{
    // Closing and reopening runs the count again, so the patient count follows each stored
    // patient; the after-delete handler below does the same for deletions.
    ADOQuery2->close();
    ADOQuery2->open();
}

void TForm17::ADOTable1AfterDelete(DataSet &)
{
    ADOQuery2->close();
    ADOQuery2->open();
}

void TForm17::cxButton2Click(QObject *)
{
    try {
        // The query is closed first so that open runs it again instead of leaving the earlier
        // results in place.
        ADOQuery1->close();
        ADOQuery1->open();
    } catch (const std::exception &) {
        // Every read-out blank, and one message, whatever went wrong.
        try {
            // A failure while closing is swallowed here so that the single message below is still
            // shown.
            ADOQuery1->close();
        } catch (const std::exception &) {
        }
        platform::dialogs::showMessage(QStringLiteral("Ошибка расчетов!"));
    }
}

// Clear only closes the derivation query, which leaves every read-out bound to DataSource3 blank
// until the next Calculate.
void TForm17::cxButton3Click(QObject *) { ADOQuery1->close(); }
