#pragma once
// Record navigator: a row of small buttons that move through a data set and
// edit it. Each button is enabled only when its operation makes sense in
// the data set's present state, and each click runs inside the application
// guard, so a refusal of a handler leaves the navigator as it was.

#include "platform/data/dataset.h" // datasource.h needs the complete DataSet
#include "platform/data/datasource.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QColor>
#include <QIcon>
#include <QWidget>

class QAbstractButton;
class QToolButton;


namespace platform::ui {

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

class DbNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool flat READ isFlat WRITE setFlat)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete)

public:
    explicit DbNavigator(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source);
    platform::data::DataSource *dataSource() const { return source_; }
    platform::data::DataSet *dataSet() const;

    // The buttons shown; always in the order of NavButton. All by default.
    void setVisibleButtons(const QList<NavButton> &buttons);
    QList<NavButton> visibleButtons() const;

    // Tool tips, shown only with setShowHints(true); a button without a
    // hint of its own then shows its default English hint. Without them the
    // buttons show no tool tip at all (the hints still name the buttons
    // for screen readers).
    void setShowHints(bool show);
    bool showHints() const { return showHints_; }
    void setHints(const QMap<NavButton, QString> &hints);
    QString hint(NavButton b) const;
    static QString defaultHint(NavButton b);

    // Delete asks "Delete record?" first (the default).
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    bool confirmDelete() const { return confirmDelete_; }

    void setFlat(bool flat);
    bool isFlat() const { return flat_; }

    // The button itself (objectName "nbFirst", "nbPrior", ... "nbRefresh").
    QAbstractButton *button(NavButton b) const;

    static QList<NavButton> allButtons();
    // The picture of a button, drawn in the given ink (buttons elsewhere
    // that do the same record operations show the same pictures).
    static QIcon glyph(NavButton button, const QColor &ink = QColor(0x20, 0x20, 0x20));

private:
    void run(NavButton b);
    void updateButtons();

    QPointer<platform::data::DataSource> source_;
    QMap<NavButton, QToolButton *> buttons_;
    QMap<NavButton, QString> hints_;
    bool confirmDelete_ = true;
    bool showHints_ = false;
    bool flat_ = false;
};

} // namespace platform::ui
