#pragma once
// Gluc: Tirabon's main window. A fixed dialog frame with two pages over one
// client area: the glycaemia criteria it opens on, and the working page
// (the patient pane, the page control, the bottom bar).

#include <QString>
#include <QWidget>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineSeries;
class QTabWidget;

namespace platform::ui {
class AboutPanel;
class BorderPanel;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLabel;
class DbLedLabel;
class DbLineChart;
class DbMemo;
class DbNavigator;
class Label3D;
class LedLabel;
class ListComboBox;
class PageSwitch;
class ShapeButton;
class StringGrid;
class WebButton;
class WebLinkLabel;
} // namespace platform::ui
namespace platform::data {
class Connection;
class DataSet;
class DataSource;
class Field;
class Query;
class Table;
} // namespace platform::data

namespace tirabon {

// The database file, looked for in the working directory.
inline const QString kDatabaseFile = QStringLiteral("gluc.mdb");

// The makers' site: the About tab's link shows and opens it, the web
// button of the bottom bar opens it.
inline const QString kWebSite = QStringLiteral("https://tirabon.example.org");

} // namespace tirabon

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Opens the database (throwing, with the file named, when it cannot),
    // builds the window and runs FormCreate.
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The criteria page.
    QFrame *Panel1 = nullptr;
    QFrame *Bevel1 = nullptr;
    platform::ui::Label3D *LMDDockLabel1 = nullptr;
    QFrame *Bevel2 = nullptr;
    QFrame *Bevel3 = nullptr; // the header band
    QFrame *Bevel4 = nullptr; // over column 0
    QFrame *Bevel5 = nullptr; // over columns 1 to 4
    QFrame *Bevel6 = nullptr; // over columns 1 and 2
    QFrame *Bevel7 = nullptr; // over columns 3 and 4
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    platform::ui::StringGrid *StringGrid1 = nullptr;
    platform::ui::StringGrid *StringGrid2 = nullptr;
    platform::ui::StringGrid *StringGrid3 = nullptr;
    QLabel *Label8 = nullptr;
    platform::ui::ShapeButton *LMDShapeLabelButton1 = nullptr; // "Дальше"
    platform::ui::ShapeButton *LMDShapeLabelButton2 = nullptr; // "Выход"

    // The working page: the page control and the patient pane over the
    // bottom bar.
    QWidget *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    platform::ui::ShapeButton *LMDShapeLabelButton3 = nullptr; // "Назад"
    platform::ui::WebButton *cxButton21 = nullptr;
    platform::ui::ShapeButton *LMDShapeLabelButton4 = nullptr; // "Выход"
    QWidget *Panel4 = nullptr;
    QFrame *Panel5 = nullptr;
    QWidget *Panel6 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr; // "Динамика глюкозы"
    QWidget *TabSheet2 = nullptr; // "Кетоацидоз"
    QWidget *TabSheet7 = nullptr; // "Об авторе"

    // The About tab.
    platform::ui::AboutPanel *LMDSimplePanel1 = nullptr;
    platform::ui::BorderPanel *LMDSimplePanel2 = nullptr;
    platform::ui::Label3D *LMDLabel1 = nullptr;
    QLabel *Image1 = nullptr;
    platform::ui::Label3D *LMDLabel2 = nullptr;
    QLabel *Label35 = nullptr;
    platform::ui::Label3D *LMDLabel3 = nullptr;
    platform::ui::Label3D *LMDLabel4 = nullptr;
    platform::ui::Label3D *LMDLabel5 = nullptr;
    platform::ui::WebLinkLabel *LMDWebURLLabel1 = nullptr;

    // The patient pane (Panel5): the list with its navigator and count,
    // over the name, weight and diagnosis of the current patient.
    QGroupBox *GroupBox1 = nullptr; // "Больные"
    platform::ui::DbGrid *DBGrid1 = nullptr;
    platform::ui::DbNavigator *DBNavigator1 = nullptr;
    QFrame *Panel18 = nullptr;
    QLabel *Label36 = nullptr; // "На сегодня в базе"
    platform::ui::DbLedLabel *LMDDBLEDLabel16 = nullptr;
    QLabel *Label37 = nullptr; // "Больных"
    QFrame *Panel7 = nullptr;
    QLabel *Label9 = nullptr; // "Фамилия больного"
    platform::ui::DbEdit *DBEdit1 = nullptr;
    QLabel *Label10 = nullptr; // "Вес (кг)"
    platform::ui::DbEdit *DBEdit2 = nullptr;
    QLabel *Label11 = nullptr; // "Диагноз"
    platform::ui::DbMemo *DBMemo1 = nullptr;

    // "Динамика глюкозы": glucose by date, glucose through the day, and the
    // bottom band (Panel12) for the preoperative insulin read-outs.
    QFrame *Panel8 = nullptr;
    QFrame *Panel9 = nullptr;
    QGroupBox *GroupBox2 = nullptr; // "Уровень глюкозы"
    platform::ui::DbGrid *cxGrid1 = nullptr;
    platform::ui::DbNavigator *DBNavigator2 = nullptr;
    platform::ui::DbLineChart *DBChart1 = nullptr;
    QLineSeries *Series1 = nullptr;
    QFrame *Panel10 = nullptr;
    QFrame *Panel11 = nullptr;
    QGroupBox *GroupBox3 = nullptr; // "Профиль глюкозы за сутки"
    platform::ui::DbGrid *cxGrid2 = nullptr;
    platform::ui::DbNavigator *DBNavigator3 = nullptr;
    platform::ui::DbLineChart *DBChart2 = nullptr;
    QLineSeries *Series2 = nullptr;
    platform::ui::DbLabel *LMDDBSimpleLabel1 = nullptr;
    QFrame *Panel12 = nullptr;
    QGroupBox *GroupBox4 = nullptr; // the preoperative insulin read-outs

    // "Кетоацидоз": the input band (Panel13), the pH pages (Panel14) and the
    // dehydration band (Panel15).
    QFrame *Panel13 = nullptr;
    QTabWidget *PageControl3 = nullptr; // the infusion and insulin read-outs
    QFrame *Panel14 = nullptr;
    QFrame *Panel15 = nullptr;
    // The laboratory values of the current result, on the left of Panel13.
    QGroupBox *GroupBox8 = nullptr; // "Вводимые данные"
    platform::ui::DbLabel *DBText1 = nullptr;
    platform::ui::DbEdit *DBEdit3 = nullptr; // gluc
    platform::ui::DbEdit *DBEdit4 = nullptr; // Moch
    platform::ui::DbEdit *DBEdit5 = nullptr; // Na
    platform::ui::DbEdit *DBEdit6 = nullptr; // K
    platform::ui::DbEdit *DBEdit7 = nullptr; // ABE
    platform::ui::DbDateEdit *cxDBDateEdit1 = nullptr;
    platform::ui::ShapeButton *LMDShapeLabelButton5 = nullptr; // "Считать"
    QTabWidget *PageControl2 = nullptr;
    QWidget *TabSheet3 = nullptr; // "Динамика рН"
    QWidget *TabSheet4 = nullptr; // "Динамика рН за сутки"
    QFrame *Panel16 = nullptr;
    platform::ui::DbGrid *cxGrid3 = nullptr;
    platform::ui::DbNavigator *DBNavigator4 = nullptr;
    platform::ui::DbLineChart *DBChart3 = nullptr;
    QLineSeries *Series3 = nullptr;
    QFrame *Panel17 = nullptr;
    platform::ui::DbGrid *cxGrid4 = nullptr;
    platform::ui::DbNavigator *DBNavigator5 = nullptr;
    platform::ui::DbLineChart *DBChart4 = nullptr;
    QLineSeries *Series4 = nullptr;
    platform::ui::DbLabel *LMDDBSimpleLabel2 = nullptr;
    // The dehydration calculator, filling Panel15: the blister's resorption
    // time, the degree and infusion volume it gives (only "Результат" sets
    // them).
    QGroupBox *GroupBox11 = nullptr;
    platform::ui::ListComboBox *ComboBox1 = nullptr;
    platform::ui::LedLabel *LMDLEDLabel1 = nullptr; // degree
    platform::ui::LedLabel *LMDLEDLabel2 = nullptr; // volume, ml
    platform::ui::ShapeButton *LMDShapeLabelButton6 = nullptr; // "Результат"

    // Data: the patients (ADOTable1), their dated results (ADOTable2,
    // following the current patient), each result's readings of the day
    // (ADOTable3, following the current result) and the count of patients
    // with a name (ADOQuery1).
    std::unique_ptr<platform::data::Connection> ADOConnection1;
    platform::data::Table *ADOTable1 = nullptr;
    platform::data::Table *ADOTable2 = nullptr;
    platform::data::Table *ADOTable3 = nullptr;
    platform::data::Query *ADOQuery1 = nullptr;
    platform::data::DataSource *DataSource1 = nullptr;
    platform::data::DataSource *DataSource2 = nullptr;
    platform::data::DataSource *DataSource3 = nullptr;
    platform::data::DataSource *DataSource4 = nullptr;

    platform::data::Field *ADOTable1id = nullptr;
    platform::data::Field *ADOTable1fio = nullptr;
    platform::data::Field *ADOTable1dia = nullptr;
    platform::data::Field *ADOTable1m = nullptr;
    platform::data::Field *ADOTable2id = nullptr;
    platform::data::Field *ADOTable2idgl = nullptr;
    platform::data::Field *ADOTable2data = nullptr;
    platform::data::Field *ADOTable2gluc = nullptr;
    platform::data::Field *ADOTable2pH = nullptr;
    platform::data::Field *ADOTable2Na = nullptr;
    platform::data::Field *ADOTable2K = nullptr;
    platform::data::Field *ADOTable2Moch = nullptr;
    platform::data::Field *ADOTable2ABE = nullptr;
    platform::data::Field *ADOTable3id = nullptr;
    platform::data::Field *ADOTable3idg = nullptr;
    platform::data::Field *ADOTable3time = nullptr;
    platform::data::Field *ADOTable3gluc = nullptr;
    platform::data::Field *ADOTable3pH = nullptr;
    platform::data::Field *ADOQuery1Expr1000 = nullptr;
    // Calculated, never stored: the doses and deficits of each result and
    // the insulin dose of each reading.
    platform::data::Field *ADOTable2in1 = nullptr, *ADOTable2in2 = nullptr, *ADOTable2inf = nullptr,
                          *ADOTable2inf1 = nullptr, *ADOTable2kal = nullptr, *ADOTable2abe1 = nullptr,
                          *ADOTable2vm = nullptr, *ADOTable2vm1 = nullptr, *ADOTable2sp1 = nullptr,
                          *ADOTable2sp2 = nullptr, *ADOTable2osm = nullptr, *ADOTable3ins = nullptr;

    // Handlers.
    void FormCreate(QObject *Sender);
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void LMDShapeLabelButton1Click(QObject *Sender); // "Дальше"
    void LMDShapeLabelButton2Click(QObject *Sender); // "Выход" on the criteria page
    void LMDShapeLabelButton3Click(QObject *Sender); // "Назад"
    void LMDShapeLabelButton4Click(QObject *Sender); // "Выход" on the bottom bar
    // The register's handlers.
    void DBGrid1CellClick(QObject *Sender);
    void cxGrid1MouseEnter(QObject *Sender);
    void cxGrid2MouseEnter(QObject *Sender);
    void ADOTable1AfterPost(platform::data::DataSet &DataSet);
    void ADOTable1AfterDelete(platform::data::DataSet &DataSet);
    // The calculated results (calcfields.h) and their read-outs (readouts.h).
    void ADOTable2CalcFields(platform::data::DataSet &DataSet);
    void ADOTable3CalcFields(platform::data::DataSet &DataSet);
    // The ketoacidosis inputs and the dehydration calculator.
    void LMDShapeLabelButton5Click(QObject *Sender); // "Считать"
    void LMDShapeLabelButton6Click(QObject *Sender); // "Результат"

private:
    // The connection, tables and query, opened in the order the window's
    // controls expect them; before any control exists.
    void createDataComponents();

    void buildCriteriaPage();
    void buildWorkingPage();
    void buildAboutTab();
    void buildPatientPane();
    void buildGlucoseTab();
    void buildKetoacidosisTab();
    QGroupBox *buildInputGroup();       // GroupBox8, gluc_ketoacidosis.cpp
    QGroupBox *buildDehydrationGroup(); // GroupBox11, gluc_ketoacidosis.cpp
    void connectRegisterHandlers();
    void buildResultReadouts(); // gluc_results.cpp

    platform::ui::PageSwitch *pages_ = nullptr;

    // The dehydration calculator's last weight (kg), time (min) and volume
    // (ml); every successful "Результат" sets all three.
    double dehydrationWeight_ = 0;
    double dehydrationTime_ = 0;
    double dehydrationVolume_ = 0;
};
