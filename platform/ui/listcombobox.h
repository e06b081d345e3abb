#pragma once
// Drop-down list: the user picks one of its items and types nothing. It
// starts with nothing chosen, its text empty; once an item is chosen the
// text is always one of the items, with no way back to empty. The items
// are drawn as their plain text in rows of one fixed height.

#include <QComboBox>

namespace platform::ui {

class ListComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int itemHeight READ itemHeight WRITE setItemHeight)

public:
    explicit ListComboBox(QWidget *parent = nullptr);
    explicit ListComboBox(const QStringList &items, QWidget *parent = nullptr);

    // Height of each row of the dropped-down list, in pixels.
    int itemHeight() const { return itemHeight_; }
    void setItemHeight(int px);

private:
    int itemHeight_ = 16;
};

} // namespace platform::ui
