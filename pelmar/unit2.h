#pragma once
// The one window of Pelmar: the patient table in a grid with its navigator,
// the help button, and the chart of one patient's ten daily index values.

#include <QChar>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QFrame;
class QLineSeries;
class QPushButton;

namespace platform::data {
class Connection;
class DataSource;
class Table;
} // namespace platform::data

namespace platform::ui {
class DbGrid;
class DbNavigator;
class LineChart;
} // namespace platform::ui

class TForm2 : public QWidget {
    Q_OBJECT

public:
    // programDir: the folder that holds Pelmar.db; empty means the program's
    // own folder. Creating the form opens the table (FormCreate).
    explicit TForm2(const QString &programDir = QString(), QWidget *parent = nullptr);
    ~TForm2() override;

    // How the help button hands a file to the desktop; tests replace it.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

    // Handlers.
    void FormCreate(QObject *sender);
    void BitBtn1Click(QObject *sender);
    void DBGrid1KeyPress(QObject *sender, QChar &key);
    void DBGrid1DblClick(QObject *sender);

    // Components, named as in the window's design.
    QFrame *Panel1 = nullptr;
    platform::ui::DbNavigator *DBNavigator = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QFrame *Panel2 = nullptr;
    platform::ui::DbGrid *DBGrid1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    platform::ui::LineChart *Chart1 = nullptr;
    QLineSeries *Series1 = nullptr;
    QLineSeries *Series2 = nullptr;
    platform::data::Table *Table1 = nullptr;
    platform::data::DataSource *DataSource1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void buildChart();
    void declareTable(platform::data::Connection *connection);

    QString programDir_;
    std::unique_ptr<platform::data::Connection> connection_;
    UrlOpener openUrl_;
};
