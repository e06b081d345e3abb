// The main form's data components: the connection, the patients with their
// dated results and each result's readings of the day, the patient count,
// and the data sources the controls bind to.

#include "gluc.h"

#include "calcfields.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"

#include <tuple>

using namespace platform::data;

// Builds the register's data chain: patients in gl1, their results in gl2 tied by idgl to a
// patient's id, and each result's readings in gl3 tied by idg to a result's id. It also builds a
// query counting the patients, gives each a data source for the controls, and opens all four at
// the end.
void TForm1::createDataComponents()
{
    // Opened while the form is created, before any handler runs: a missing
    // file, table or column ends the start-up here with its message.
    ADOConnection1 = std::make_unique<Connection>(tirabon::kDatabaseFile);
    // A raw pointer for the helpers below; the form keeps ownership through the unique_ptr.
    Connection *conn = ADOConnection1.get();

    // Every table shares the one connection, gets its object name, and has the form as its parent.
    const auto table = [&](const char *name, const char *tableName) {
        auto *t = new Table(conn, QString::fromLatin1(tableName), this);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    const auto source = [this](const char *name, platform::data::DataSet *ds) {
        auto *s = new DataSource(ds, this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };

    ADOTable1 = table("ADOTable1", "gl1");
    ADOTable1id = ADOTable1->addField(QStringLiteral("id"), FieldKind::AutoInc);
    ADOTable1fio = ADOTable1->addField(QStringLiteral("fio"), FieldKind::String, 50);
    ADOTable1dia = ADOTable1->addField(QStringLiteral("dia"), FieldKind::Memo);
    ADOTable1m = ADOTable1->addField(QStringLiteral("m"), FieldKind::Decimal);
    // Accepts a weight from 0 up to but not including 500, or none at all; 72.5 passes, while 500
    // or -1 is refused with this message.
    ADOTable1m->setConstraint(QStringLiteral("m>=0 and m<500 or m is NULL"),
                              QStringLiteral("Недопустимое значение массы тела!"));
    DataSource1 = source("DataSource1", ADOTable1);

    ADOTable2 = table("ADOTable2", "gl2");
    ADOTable2id = ADOTable2->addField(QStringLiteral("id"), FieldKind::AutoInc);
    ADOTable2idgl = ADOTable2->addField(QStringLiteral("idgl"), FieldKind::Integer);
    ADOTable2data = ADOTable2->addField(QStringLiteral("data"), FieldKind::DateTime);
    ADOTable2gluc = ADOTable2->addField(QStringLiteral("gluc"), FieldKind::Decimal);
    ADOTable2pH = ADOTable2->addField(QStringLiteral("pH"), FieldKind::Decimal);
    ADOTable2Na = ADOTable2->addField(QStringLiteral("Na"), FieldKind::Integer);
    ADOTable2K = ADOTable2->addField(QStringLiteral("K"), FieldKind::Float);
    ADOTable2Moch = ADOTable2->addField(QStringLiteral("Moch"), FieldKind::Float);
    ADOTable2ABE = ADOTable2->addField(QStringLiteral("ABE"), FieldKind::Float);
    // Only how values are shown changes; the stored numbers keep their full precision.
    ADOTable2gluc->setDisplayFormat(QStringLiteral("##.#"));
    ADOTable2pH->setDisplayFormat(QStringLiteral("#.##"));
    ADOTable2Na->setDisplayFormat(QStringLiteral("###.#"));
    ADOTable2K->setDisplayFormat(QStringLiteral("#.#"));
    ADOTable2Moch->setDisplayFormat(QStringLiteral("###.#"));
    ADOTable2ABE->setDisplayFormat(QStringLiteral("####,#"));
    // The eleven calculated fields come back together in calc. The tie copies them pointer by
    // pointer into the form's members, so both lists must stay in the same order.
    const tirabon::ResultFields calc = tirabon::addResultFields(*ADOTable2);
    std::tie(ADOTable2in1, ADOTable2in2, ADOTable2inf, ADOTable2inf1, ADOTable2kal, ADOTable2abe1, ADOTable2vm,
             ADOTable2vm1, ADOTable2sp1, ADOTable2sp2, ADOTable2osm) =
        std::tie(calc.in1, calc.in2, calc.inf, calc.inf1, calc.kal, calc.abe1, calc.vm, calc.vm1, calc.sp1, calc.sp2,
                 calc.osm);
    // The handler is set before the table opens at the end of this method, so the calculated
    // fields are filled as rows are read.
    ADOTable2->onCalcFields = [this](DataSet &ds) { ADOTable2CalcFields(ds); };
    // Only results whose idgl equals the id of DataSource1's current patient are shown.
    ADOTable2->setMasterSource(DataSource1, QStringLiteral("id"), QStringLiteral("idgl"));
    DataSource2 = source("DataSource2", ADOTable2);

    ADOTable3 = table("ADOTable3", "gl3");
    ADOTable3id = ADOTable3->addField(QStringLiteral("id"), FieldKind::AutoInc);
    ADOTable3idg = ADOTable3->addField(QStringLiteral("idg"), FieldKind::Integer);
    ADOTable3time = ADOTable3->addField(QStringLiteral("time"), FieldKind::DateTime);
    ADOTable3gluc = ADOTable3->addField(QStringLiteral("gluc"), FieldKind::Decimal);
    ADOTable3pH = ADOTable3->addField(QStringLiteral("pH"), FieldKind::Decimal);
    ADOTable3gluc->setDisplayFormat(QStringLiteral("##.#"));
    ADOTable3pH->setDisplayFormat(QStringLiteral("#.##"));
    // The single calculated field of a reading, named ins in the grid that shows the insulin dose.
    ADOTable3ins = tirabon::addReadingFields(*ADOTable3);
    ADOTable3->onCalcFields = [this](DataSet &ds) { ADOTable3CalcFields(ds); };
    // Readings follow the current result in the same way, through idg and DataSource2.
    ADOTable3->setMasterSource(DataSource2, QStringLiteral("id"), QStringLiteral("idg"));
    DataSource3 = source("DataSource3", ADOTable3);

    // Patients with a name: one stored without a name is not counted.
    ADOQuery1 = new Query(conn, this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setSql({QStringLiteral("select count(fio)"), QStringLiteral("from gl1")});
    // The name the count's unnamed column gets; the patient pane's LED label binds to Expr1000.
    ADOQuery1Expr1000 = ADOQuery1->addField(QStringLiteral("Expr1000"), FieldKind::Integer);
    DataSource4 = source("DataSource4", ADOQuery1);

    // Opened in master-to-detail order: patients, results, readings, then the count.
    ADOTable1->open();
    ADOTable2->open();
    ADOTable3->open();
    ADOQuery1->open();
}

// Each result from its own values and the current patient's weight.
void TForm1::ADOTable2CalcFields(DataSet &)
{
    // The outputs go in the same order as the std::tie that filled these members. The inputs mix
    // the master's weight with the result's own values.
    tirabon::calculateResultRow({ADOTable1m, ADOTable2gluc, ADOTable2Na, ADOTable2K, ADOTable2Moch, ADOTable2ABE},
                                {ADOTable2in1, ADOTable2in2, ADOTable2inf, ADOTable2inf1, ADOTable2kal, ADOTable2abe1,
                                 ADOTable2vm, ADOTable2vm1, ADOTable2sp1, ADOTable2sp2, ADOTable2osm});
}

// A reading's dose is worked out from its glucose alone; no weight or other field is passed.
void TForm1::ADOTable3CalcFields(DataSet &) { tirabon::calculateReadingRow(*ADOTable3gluc, *ADOTable3ins); }
