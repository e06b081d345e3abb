// The main form's data components: the connection, the patients, their days
// and each day's hourly rows, the patient count and the day's hourly sum.

#include "opn.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/ui/recordprompts.h"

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

    ADOTable1->beforePost = [this](DataSet &ds) { ADOTable1BeforePost(ds); };
    ADOTable2->beforePost = [this](DataSet &ds) { ADOTable2BeforePost(ds); };
    ADOTable3->beforePost = [this](DataSet &ds) { ADOTable3BeforePost(ds); };
    ADOTable1->beforeDelete = [this](DataSet &ds) { ADOTable1BeforeDelete(ds); };
    ADOTable2->beforeDelete = [this](DataSet &ds) { ADOTable2BeforeDelete(ds); };
    ADOTable3->beforeDelete = [this](DataSet &ds) { ADOTable3BeforeDelete(ds); };
    ADOTable1->afterPost = [this](DataSet &ds) { ADOTable1AfterPost(ds); };
    ADOTable1->afterDelete = [this](DataSet &ds) { ADOTable1AfterDelete(ds); };
    ADOTable3->afterPost = [this](DataSet &ds) { ADOTable3AfterPost(ds); };
    ADOTable3->afterDelete = [this](DataSet &ds) { ADOTable3AfterDelete(ds); };

    ADOTable1->open();
    ADOTable2->open();
    ADOTable3->open();
    ADOQuery1->open();
    ADOQuery2->open();
}

// Every store and delete asks first. A refused store keeps the row in
// editing with what was typed, and stops whatever asked for the store.
void TForm1::ADOTable1BeforePost(DataSet &ds) { platform::ui::askStore(ds, platform::ui::RefusedStore::Kept); }
void TForm1::ADOTable2BeforePost(DataSet &ds) { platform::ui::askStore(ds, platform::ui::RefusedStore::Kept); }
void TForm1::ADOTable3BeforePost(DataSet &ds) { platform::ui::askStore(ds, platform::ui::RefusedStore::Kept); }
void TForm1::ADOTable1BeforeDelete(DataSet &) { platform::ui::askDelete(); }
void TForm1::ADOTable2BeforeDelete(DataSet &) { platform::ui::askDelete(); }
void TForm1::ADOTable3BeforeDelete(DataSet &) { platform::ui::askDelete(); }

// The count follows every stored or deleted patient, the sum every stored
// or deleted hour of the current day.
void TForm1::ADOTable1AfterPost(DataSet &) { ADOQuery1->reopen(); }
void TForm1::ADOTable1AfterDelete(DataSet &) { ADOQuery1->reopen(); }
void TForm1::ADOTable3AfterPost(DataSet &) { ADOQuery2->reopen(); }
void TForm1::ADOTable3AfterDelete(DataSet &) { ADOQuery2->reopen(); }
