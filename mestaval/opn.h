#pragma once
// Opn: Mestaval's main window. It opens on the criteria page; "Дальше"
// shows the working page, whose page control holds the calculator, the
// diuresis register and the About tab over a bottom bar. The window opens
// its database while it is created, so a missing or unfit file ends the
// start-up before the window shows.

#include "infusion.h"

#include <QString>
#include <QWidget>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QSplitter;
class QTabWidget;

namespace platform::ui {
class AboutPanel;
class BorderPanel;
class DbGrid;
class DbLabel;
class DbLedLabel;
class DbLineChart;
class DbNavigator;
class Label3D;
class PageSwitch;
class ShapeButton;
class WebButton;
class WebLinkLabel;
} // namespace platform::ui
namespace platform::data {
class Connection;
class DataSet;
class Field;
class Query;
class Table;
class DataSource;
} // namespace platform::data

namespace mestaval {

// The database file, looked for in the working directory.
inline const QString kDatabaseFile = QStringLiteral("Mestaval.mdb");

// The makers' site: opened by the web button, shown and opened by the link.
inline const QString kWebSite = QStringLiteral("https://mestaval.example.org");

} // namespace mestaval

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The criteria page, shown at start.
    QWidget *Panel1 = nullptr;
    platform::ui::Label3D *LMDDockLabel1 = nullptr; // the title
    QFrame *Bevel1 = nullptr;                       // the frame around the criteria
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    platform::ui::ShapeButton *LMDShapeLabelButton1 = nullptr; // "Дальше"
    platform::ui::ShapeButton *LMDShapeLabelButton2 = nullptr; // "Выход"

    // The working page: its page control over the bottom bar.
    QWidget *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    platform::ui::ShapeButton *LMDShapeLabelButton3 = nullptr; // "Назад"
    platform::ui::WebButton *cxButton21 = nullptr;             // opens kWebSite
    QLabel *Label23 = nullptr;                                 // the red warning
    platform::ui::ShapeButton *LMDShapeLabelButton4 = nullptr; // "Выход"
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr; // "Расчет инфузии"
    QWidget *TabSheet2 = nullptr; // "Суточный и почасовой диурез"
    QWidget *TabSheet3 = nullptr; // "Об авторе"

    // The calculator on TabSheet1.
    mestaval::InfusionTab infusionTab;

    // The register on TabSheet2: the patients on the left; the days with
    // their chart over the hours of the current day with theirs.
    QWidget *Panel5 = nullptr;
    QSplitter *LMD2PaneSplitCtrl1 = nullptr;
    QGroupBox *GroupBox3 = nullptr; // "Больной"
    platform::ui::DbGrid *DBGrid1 = nullptr;
    platform::ui::DbNavigator *DBNavigator1 = nullptr;
    QFrame *Panel13 = nullptr;
    QLabel *Label28 = nullptr;                          // "Больных"
    platform::ui::DbLedLabel *LMDDBLEDLabel2 = nullptr; // the patient count
    QWidget *Panel6 = nullptr;
    QGroupBox *GroupBox1 = nullptr; // "Суточный диурез"
    QWidget *Panel8 = nullptr;
    platform::ui::DbGrid *cxGrid1 = nullptr;
    platform::ui::DbNavigator *DBNavigator2 = nullptr;
    platform::ui::DbLineChart *DBChart1 = nullptr;
    QWidget *Panel7 = nullptr;
    QGroupBox *GroupBox2 = nullptr; // "Почасовой диурез"
    QWidget *Panel9 = nullptr;
    platform::ui::DbGrid *cxGrid2 = nullptr;
    platform::ui::DbNavigator *DBNavigator3 = nullptr;
    QFrame *Panel12 = nullptr;
    QLabel *Label27 = nullptr;                          // "Сумма (мл)"
    platform::ui::DbLedLabel *LMDDBLEDLabel1 = nullptr; // the day's hourly sum
    platform::ui::DbLineChart *DBChart2 = nullptr;
    platform::ui::DbLabel *LMDDBSimpleLabel1 = nullptr; // the day, over DBChart2

    // The About tab.
    platform::ui::AboutPanel *LMDSimplePanel1 = nullptr;
    platform::ui::BorderPanel *LMDSimplePanel2 = nullptr;
    platform::ui::Label3D *LMDLabel1 = nullptr;
    QLabel *Image1 = nullptr;
    platform::ui::WebLinkLabel *LMDWebURLLabel1 = nullptr; // opens kWebSite

    // Data: patients (ADOTable1), their days (ADOTable2, following the
    // current patient) and each day's hourly rows (ADOTable3, following the
    // current day); the patient count (ADOQuery1) and the current day's
    // hourly sum (ADOQuery2).
    std::unique_ptr<platform::data::Connection> ADOConnection1;
    platform::data::Table *ADOTable1 = nullptr;
    platform::data::Table *ADOTable2 = nullptr;
    platform::data::Table *ADOTable3 = nullptr;
    platform::data::Query *ADOQuery1 = nullptr;
    platform::data::Query *ADOQuery2 = nullptr;
    platform::data::DataSource *DataSource1 = nullptr; // ADOTable1
    platform::data::DataSource *DataSource2 = nullptr; // ADOTable2
    platform::data::DataSource *DataSource3 = nullptr; // ADOTable3
    platform::data::DataSource *DataSource4 = nullptr; // ADOQuery2
    platform::data::DataSource *DataSource5 = nullptr; // ADOQuery1
    platform::data::Field *ADOTable1ID = nullptr;
    platform::data::Field *ADOTable1fio = nullptr;
    platform::data::Field *ADOTable2ID = nullptr;
    platform::data::Field *ADOTable2IDN = nullptr;
    platform::data::Field *ADOTable2SUT = nullptr;
    platform::data::Field *ADOTable2SUTML = nullptr;
    platform::data::Field *ADOTable3ID = nullptr;
    platform::data::Field *ADOTable3IDT = nullptr;
    platform::data::Field *ADOTable3VREMIA = nullptr;
    platform::data::Field *ADOTable3ML = nullptr;

    // Handlers.
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void LMDShapeLabelButton1Click(QObject *Sender); // "Дальше"
    void LMDShapeLabelButton2Click(QObject *Sender); // "Выход" on the criteria page
    void LMDShapeLabelButton3Click(QObject *Sender); // "Назад"
    void LMDShapeLabelButton4Click(QObject *Sender); // "Выход" on the bottom bar
    void LMDShapeLabelButton5Click(QObject *Sender); // "Считать"
    void LMDShapeLabelButton6Click(QObject *Sender); // "Очистить"
    void ADOTable1BeforePost(platform::data::DataSet &DataSet);
    void ADOTable2BeforePost(platform::data::DataSet &DataSet);
    void ADOTable3BeforePost(platform::data::DataSet &DataSet);
    void ADOTable1BeforeDelete(platform::data::DataSet &DataSet);
    void ADOTable2BeforeDelete(platform::data::DataSet &DataSet);
    void ADOTable3BeforeDelete(platform::data::DataSet &DataSet);
    void ADOTable1AfterPost(platform::data::DataSet &DataSet);
    void ADOTable1AfterDelete(platform::data::DataSet &DataSet);
    void ADOTable3AfterPost(platform::data::DataSet &DataSet);
    void ADOTable3AfterDelete(platform::data::DataSet &DataSet);
    void DBGrid1CellClick(QObject *Sender);
    void cxGrid1MouseEnter(QObject *Sender);

private:
    // The connection, tables and queries, opened before any control is
    // made, so that the controls can bind to them.
    void createDataComponents();

    void buildCriteriaPage();
    void buildWorkingPage();
    void buildBottomBar();
    void buildInfusionTab();
    void buildRegisterTab();
    void buildAboutTab();

    platform::ui::PageSwitch *pages_ = nullptr;
};
