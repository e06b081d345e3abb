// The main form's data components: the connection, the patients, their days
// and each day's hourly rows, the patient count and the day's hourly sum.

#include "opn.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"

using namespace platform::data;

void TForm1::createDataComponents()
{
    // Opened while the form is created, before any handler runs: a missing
    // file, table or column ends the start-up here with its message.
    ADOConnection1 = std::make_unique<Connection>(mestaval::kDatabaseFile);
    Connection *conn = ADOConnection1.get();

    const auto source = [this](DataSet *set, const char *name) {
        auto *s = new DataSource(set, this);
        s->setObjectName(QLatin1String(name));
        return s;
    };

    ADOTable1 = new Table(conn, QStringLiteral("fio"), this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    ADOTable1ID = ADOTable1->addField(QStringLiteral("ID"), FieldKind::AutoInc);
    ADOTable1ID->setDisplayWidth(3);
    ADOTable1fio = ADOTable1->addField(QStringLiteral("fio"), FieldKind::String, 50);
    ADOTable1fio->setDisplayWidth(60);
    DataSource1 = source(ADOTable1, "DataSource1");

    ADOTable2 = new Table(conn, QStringLiteral("SUT"), this);
    ADOTable2->setObjectName(QStringLiteral("ADOTable2"));
    ADOTable2ID = ADOTable2->addField(QStringLiteral("ID"), FieldKind::AutoInc);
    ADOTable2IDN = ADOTable2->addField(QStringLiteral("IDN"), FieldKind::Integer);
    ADOTable2SUT = ADOTable2->addField(QStringLiteral("SUT"), FieldKind::DateTime);
    ADOTable2SUTML = ADOTable2->addField(QStringLiteral("SUTML"), FieldKind::Integer);
    ADOTable2->setMasterSource(DataSource1, QStringLiteral("ID"), QStringLiteral("IDN"));
    DataSource2 = source(ADOTable2, "DataSource2");

    ADOTable3 = new Table(conn, QStringLiteral("VREMIA"), this);
    ADOTable3->setObjectName(QStringLiteral("ADOTable3"));
    ADOTable3ID = ADOTable3->addField(QStringLiteral("ID"), FieldKind::AutoInc);
    ADOTable3IDT = ADOTable3->addField(QStringLiteral("IDT"), FieldKind::Integer);
    ADOTable3VREMIA = ADOTable3->addField(QStringLiteral("VREMIA"), FieldKind::DateTime);
    ADOTable3ML = ADOTable3->addField(QStringLiteral("ML"), FieldKind::Integer);
    ADOTable3->setMasterSource(DataSource2, QStringLiteral("ID"), QStringLiteral("IDT"));
    DataSource3 = source(ADOTable3, "DataSource3");

    // One unnamed column each, under the name the read-outs are bound to.
    ADOQuery1 = new Query(conn, this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setSql({QStringLiteral("Select COUNT(*)"), QStringLiteral("from fio")});
    ADOQuery1->addField(QStringLiteral("Expr1000"), FieldKind::Integer);
    DataSource5 = source(ADOQuery1, "DataSource5");

    // The parameter follows the current day.
    ADOQuery2 = new Query(conn, this);
    ADOQuery2->setObjectName(QStringLiteral("ADOQuery2"));
    ADOQuery2->setSql({QStringLiteral("Select SUM(ML)"), QStringLiteral("from VREMIA"), QStringLiteral("where IDT= :ID")});
    ADOQuery2->addField(QStringLiteral("Expr1000"), FieldKind::Integer);
    ADOQuery2->setDataSource(DataSource2);
    DataSource4 = source(ADOQuery2, "DataSource4");

    ADOTable1->open();
    ADOTable2->open();
    ADOTable3->open();
    ADOQuery1->open();
    ADOQuery2->open();
}
