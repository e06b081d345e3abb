#pragma once
// The tie between a data-aware control and one field of a data source.
// The field is looked up by name, again whenever the data set has replaced
// its fields (a query may build new ones when it opens): a Field* kept
// across that could dangle.

#include "platform/data/dataset.h" // datasource.h needs the complete DataSet
#include "platform/data/datasource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform::ui {

class FieldLink : public QObject {
    Q_OBJECT
public:
    enum class Change {
        Record, // opened, closed, moved, rows replaced, source or field rebound
        State,  // browse/edit/insert changed
        Field,  // one field of the current record took a value
    };
    Q_ENUM(Change)

    explicit FieldLink(QObject *parent = nullptr);
    ~FieldLink() override;

    void setDataSource(platform::data::DataSource *source);
    platform::data::DataSource *dataSource() const { return source_; }
    platform::data::DataSet *dataSet() const;

    void setFieldName(const QString &name);
    QString fieldName() const { return name_; }

    // The bound field of an open data set; nullptr when closed or missing.
    platform::data::Field *field() const;
    // True when the data set has a current record to show.
    bool hasRecord() const;
    // True when the field may take a value typed by the user.
    bool canModify() const;

    // Called by the data set before it stores or leaves an edited record
    // (whoever started that), so typed text still in the control gets in
    // first; throwing stops the store. Follows the source to a new data set.
    void setRecordUpdater(std::function<void()> update);

    // Whether a change of the data set replaces text typed and not yet
    // taken by the field: a new record, a closed set, or the bound field
    // itself set by someone else; other changes leave the typing alone.
    bool replacesTyping(Change change, platform::data::Field *changed, bool typing) const
    {
        return change == Change::Record || !typing || (change == Change::Field && changed == field());
    }

signals:
    void changed(platform::ui::FieldLink::Change change, platform::data::Field *field);

private:
    void dataSetSwapped();
    void attachUpdater();

    QPointer<platform::data::DataSource> source_;
    QString name_;
    std::function<void()> updater_;
    QPointer<platform::data::DataSet> updaterOn_;
    mutable QPointer<platform::data::DataSet> foundIn_;
    mutable quint64 foundVersion_ = 0;
    mutable platform::data::Field *found_ = nullptr;
};

} // namespace platform::ui
