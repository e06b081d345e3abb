#include "platform/ui/listcombobox.h"

#include <QStyledItemDelegate>

namespace platform::ui {

namespace {

// Plain text rows of the list's fixed height, whatever the style would make them.
class FixedRowDelegate : public QStyledItemDelegate {
public:
    explicit FixedRowDelegate(ListComboBox *box) : QStyledItemDelegate(box), box_(box) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), box_->itemHeight()};
    }

private:
    const ListComboBox *box_;
};

} // namespace

ListComboBox::ListComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new FixedRowDelegate(this));
}

ListComboBox::ListComboBox(const QStringList &items, QWidget *parent) : ListComboBox(parent)
{
    addItems(items);
    setCurrentIndex(-1); // adding to an empty list chooses the first item
}

void ListComboBox::setItemHeight(int px)
{
    itemHeight_ = std::max(1, px);
    update();
}

} // namespace platform::ui
