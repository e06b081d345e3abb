#pragma once
// The register part of Korvanel's main window: the patient pane ("Больные"),
// the results pane ("Результаты анализов") with its row of buttons, and the
// input tab where every measured value of the current result is typed.
//
// The builders fill containers that the main window leaves empty (they have
// no layout yet) and bind every control to the data sources they are given.
// Controls carry their component names as objectName ("cxGrid1", "DBEdit67").

#include <QHash>
#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data

namespace platform::ui {
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLedLabel;
class DbMemo;
class DbNavigator;
} // namespace platform::ui

namespace korvanel {

struct PatientPane {
    platform::ui::DbGrid *cxGrid1 = nullptr;
    // The filter text of the "Ф.И.О." header (in the header's drop-down):
    // only rows whose name contains it are shown.
    QLineEdit *cxGrid1Filter = nullptr;
    platform::ui::DbLedLabel *LMDDBLEDLabel1 = nullptr; // the patient count
    platform::ui::DbEdit *DBEdit91 = nullptr;           // IST
    platform::ui::DbEdit *DBEdit92 = nullptr;           // FIO
    platform::ui::DbMemo *DBMemo1 = nullptr;            // Diagnoz
    platform::ui::DbNavigator *bsSkinDBNavigator1 = nullptr;
};

// patients: DataSource1 (FIO_KALF); count: DataSource4 (the count query).
PatientPane buildPatientPane(QGroupBox *box, platform::data::DataSource *patients,
                             platform::data::DataSource *count);

struct ResultsPane {
    platform::ui::DbGrid *cxGrid2 = nullptr;
    QWidget *Panel35 = nullptr;
    QPushButton *cxButton4 = nullptr;  // "К первой"
    QPushButton *cxButton5 = nullptr;  // "К последней"
    QPushButton *cxButton6 = nullptr;  // "Добавить "
    QPushButton *cxButton7 = nullptr;  // "Удалить "
    QPushButton *cxButton8 = nullptr;  // "Править"
    QPushButton *cxButton9 = nullptr;  // "Утвердить"
    QPushButton *cxButton10 = nullptr; // "Отменить"
    QPushButton *cxButton11 = nullptr; // "Обновить"
};

// results: DataSource2 (INT1 of the current patient).
ResultsPane buildResultsPane(QGroupBox *box, platform::data::DataSource *results);

struct InputTab {
    // Every edit box of the tab by its field ("K", "Na", ... "Kreat"); the
    // Kreat box has no component name, so it is reached only from here.
    QHash<QString, platform::ui::DbEdit *> edits;
    platform::ui::DbDateEdit *cxDBDateEdit1 = nullptr; // DATA
    QPushButton *cxButton12 = nullptr; // "Предыдущая запись"
    QPushButton *cxButton13 = nullptr; // "Следующая запись"
    QLabel *Label119 = nullptr;        // "Порядок работы"
    QList<QLabel *> instructions;      // Label120 .. Label126

    platform::ui::DbEdit *edit(const QString &field) const { return edits.value(field); }
};

// sheet: the tab page bsSkinTabSheet5; results: DataSource2.
InputTab buildInputTab(QWidget *sheet, platform::data::DataSource *results);

// The ten result-button handlers; each calls exactly one operation of the
// results table (ADOTable2) and catches nothing. The builders run them
// inside the application guard.
void cxButton4Click(platform::data::DataSet *results);  // first
void cxButton5Click(platform::data::DataSet *results);  // last
void cxButton6Click(platform::data::DataSet *results);  // insert
void cxButton7Click(platform::data::DataSet *results);  // delete
void cxButton8Click(platform::data::DataSet *results);  // edit
void cxButton9Click(platform::data::DataSet *results);  // post
void cxButton10Click(platform::data::DataSet *results); // cancel
void cxButton11Click(platform::data::DataSet *results); // refresh
void cxButton12Click(platform::data::DataSet *results); // prior
void cxButton13Click(platform::data::DataSet *results); // next

} // namespace korvanel
