#pragma once
// The three result tabs of the main window: 63 LED read-outs of the
// derivation query beside their captions, norms and notes, the two memos of
// the patient's notes and the burn-area editor.
//
// The read-outs are described by one table (readoutTable()); the builder lays
// them out in their boxes. Every widget that has a component name carries it
// as its objectName ("LMDDBLEDLabel2", "cxDBMemo1", "DBEdit56").

#include <QHash>
#include <QString>
#include <span>

class QWidget;

namespace platform::data {
class DataSource;
}
namespace platform::ui {
class DbEdit;
class DbLedLabel;
class DbMemo;
} // namespace platform::ui

namespace korvanel {

// Captions of the result tabs in page order (sheets bsSkinTabSheet1..3).
QString resultTabCaption(int tab);

// One read-out of a derived quantity.
struct ReadoutRow {
    const char *column;  // field of the derivation query, "Expr1000"
    int number;          // the read-out is LMDDBLEDLabel<number>
    int width;           // pixels
    int tab;             // 0, 1, 2: the three result tabs
    const char *group;   // caption of the box that holds it (UTF-8)
    const char *caption; // caption over it (UTF-8)
};

// All 63 read-outs, in the query's column order.
std::span<const ReadoutRow> readoutTable();
QString readoutName(const ReadoutRow &entry); // "LMDDBLEDLabel2"

struct ResultTabs {
    // By objectName ("LMDDBLEDLabel2" .. "LMDDBLEDLabel64").
    QHash<QString, platform::ui::DbLedLabel *> readouts;
    platform::ui::DbMemo *cxDBMemo1 = nullptr;     // notes, first result tab
    platform::ui::DbMemo *bsSkinDBMemo1 = nullptr; // notes, second result tab
    platform::ui::DbEdit *DBEdit56 = nullptr;      // burn area, third result tab

    platform::ui::DbLedLabel *readout(const QString &name) const { return readouts.value(name); }
    // The read-out bound to a query column ("Expr1000"); nullptr for DATA.
    platform::ui::DbLedLabel *readoutForColumn(const QString &column) const;
};

// Builds the tabs' contents into the three (empty) sheets:
//   sheet1 "Электролиты.Водный обмен.", sheet2 "ОЦК.Белковый обмен",
//   sheet3 "КЩС.Разное".
// derivation: the query's source (DataSource3), for the 63 read-outs;
// patients: the patient table's source (DataSource1), for the notes memos;
// results: the results table's source (DataSource2), for the burn area.
ResultTabs buildResultTabs(QWidget *sheet1, QWidget *sheet2, QWidget *sheet3,
                           platform::data::DataSource *derivation,
                           platform::data::DataSource *patients,
                           platform::data::DataSource *results);

} // namespace korvanel
