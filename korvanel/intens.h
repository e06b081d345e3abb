#pragma once
// Intens: Korvanel's main window. This unit builds its frame (the bottom bar,
// the three-pane splitter, the page control and the About tab) and handles
// showing and closing it; the panes and tabs are filled by their own units.

#include "panes.h"
#include "resulttabs.h"

#include <QString>
#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class TForm18;

namespace platform::ui {
class AboutPanel;
class BorderPanel;
class Label3D;
class Text3DBanner;
class WebLinkLabel;
} // namespace platform::ui
namespace platform::data {
class Connection;
class DataSet;
class DataSource;
class Query;
class Table;
} // namespace platform::data

namespace korvanel {

// The makers' site, shown and opened by the About tab.
inline const QString kWebSite = QStringLiteral("https://korvanel.example.org");

} // namespace korvanel

class TForm17 : public QWidget {
    Q_OBJECT
public:
    explicit TForm17(QWidget *parent = nullptr);
    ~TForm17() override;

    // The splash that FormShow shows modally the first time the window is
    // shown. Without one the window opens at once (tests build it so).
    void setSplash(TForm18 *splash) { m_splash = splash; }
    TForm18 *splash() const { return m_splash; }

    // Bottom bar.
    QWidget *Panel1 = nullptr;
    platform::ui::Text3DBanner *Text3D1 = nullptr;
    QLabel *Label26 = nullptr;
    QPushButton *cxButton2 = nullptr; // "Считать"
    QPushButton *cxButton3 = nullptr; // "Очистить"
    QPushButton *cxButton1 = nullptr; // "Выход"

    // Three-pane splitter above the bar. The group boxes and the first four
    // sheets are left without a layout for the units that fill them.
    QWidget *Panel2 = nullptr;
    QWidget *LMD3PaneSplitCtrl1 = nullptr; // holds the two splitters
    QSplitter *SplitterMain = nullptr; // pane 1 | right column
    QSplitter *Splitter2 = nullptr;    // pane 2 over pane 3
    QGroupBox *bsSkinGroupBox1 = nullptr; // "Больные"
    QGroupBox *bsSkinGroupBox2 = nullptr; // "Результаты анализов"
    QTabWidget *bsSkinPageControl1 = nullptr;
    QWidget *bsSkinTabSheet5 = nullptr; // tab 1 "Результаты анализов"
    QWidget *bsSkinTabSheet1 = nullptr; // tab 2 "Электролиты.Водный обмен."
    QWidget *bsSkinTabSheet2 = nullptr; // tab 3 "ОЦК.Белковый обмен"
    QWidget *bsSkinTabSheet3 = nullptr; // tab 4 "КЩС.Разное"
    QWidget *bsSkinTabSheet4 = nullptr; // tab 5 "Об авторе"

    // About tab.
    platform::ui::AboutPanel *LMDSimplePanel1 = nullptr;
    platform::ui::BorderPanel *LMDSimplePanel2 = nullptr;
    platform::ui::Label3D *LMDLabel1 = nullptr;
    QLabel *Image1 = nullptr;
    platform::ui::WebLinkLabel *LMDWebURLLabel1 = nullptr; // opens kWebSite

    // Data: the connection, patients (ADOTable1) and their results
    // (ADOTable2, following the current patient), the derivation query
    // (ADOQuery1) and the patient count (ADOQuery2).
    std::unique_ptr<platform::data::Connection> ADOConnection1;
    platform::data::Table *ADOTable1 = nullptr;
    platform::data::Table *ADOTable2 = nullptr;
    platform::data::Query *ADOQuery1 = nullptr;
    platform::data::Query *ADOQuery2 = nullptr;
    platform::data::DataSource *DataSource1 = nullptr;
    platform::data::DataSource *DataSource2 = nullptr;
    platform::data::DataSource *DataSource3 = nullptr;
    platform::data::DataSource *DataSource4 = nullptr;

    // The panes and tabs.
    korvanel::PatientPane patientPane;
    korvanel::ResultsPane resultsPane;
    korvanel::InputTab inputTab;
    korvanel::ResultTabs resultTabs;

    // Handlers.
    void FormShow(QObject *Sender);
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void FormActivate(QObject *Sender);
    void cxButton1Click(QObject *Sender);
    void cxButton2Click(QObject *Sender);
    void cxButton3Click(QObject *Sender);
    void ADOTable1BeforePost(platform::data::DataSet &DataSet);
    void ADOTable2BeforePost(platform::data::DataSet &DataSet);
    void ADOTable1BeforeDelete(platform::data::DataSet &DataSet);
    void ADOTable2BeforeDelete(platform::data::DataSet &DataSet);
    void ADOTable1AfterPost(platform::data::DataSet &DataSet);
    void ADOTable1AfterDelete(platform::data::DataSet &DataSet);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The connection, tables and queries of the window; created before any
    // control so that the controls can bind to them.
    void createDataComponents();

    void buildBottomBar();
    void buildSplitter();
    void buildAboutTab();

    TForm18 *m_splash = nullptr;
    bool m_shownOnce = false;
};
