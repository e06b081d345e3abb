#pragma once
// The infusion and dose calculator of Mestaval's working page: nine typed
// values of a patient in acute renal failure, checked against fixed ranges,
// give fifteen read-outs (infusion volumes, electrolyte and acid-base
// corrections, drug and insulin doses). It reads and stores nothing else.
//
// Every widget carries its component name as objectName ("LabeledEdit1",
// "LMDLEDLabel15"); the caption of a labelled edit box is its buddy label.

#include <QString>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace platform::ui {
class LedLabel;
class ShapeButton;
} // namespace platform::ui

namespace mestaval {

// The two messages of a refused calculation. The input message begins with
// a Latin "B", as the users have always seen it.
inline const QString kRangeMessage = QStringLiteral("Введены недопустимые значения!");
inline const QString kInputMessage =
    QStringLiteral("Bы ввели недопустимые значения или не заполнили все поля!");

struct InfusionTab {
    QWidget *Panel4 = nullptr;
    QGroupBox *GroupBox5 = nullptr; // "Вводимые данные"
    QGroupBox *GroupBox4 = nullptr; // "Результаты"

    // The inputs in keyboard order: mass, urine, losses, respiratory rate,
    // temperature, sodium, potassium, chloride, base deficit.
    QLineEdit *LabeledEdit1 = nullptr;
    QLineEdit *LabeledEdit2 = nullptr;
    QLineEdit *LabeledEdit3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *LabeledEdit4 = nullptr;
    QLineEdit *LabeledEdit5 = nullptr;
    QLineEdit *LabeledEdit6 = nullptr;
    QLineEdit *LabeledEdit7 = nullptr;

    platform::ui::ShapeButton *LMDShapeLabelButton5 = nullptr; // "Считать"
    platform::ui::ShapeButton *LMDShapeLabelButton6 = nullptr; // "Очистить"

    // LMDLEDLabel1 .. LMDLEDLabel15 at index 0 .. 14.
    std::array<platform::ui::LedLabel *, 15> readouts{};

    platform::ui::LedLabel *readout(int number) const { return readouts.at(size_t(number - 1)); }
};

// Lays the calculator out on its (empty) tab sheet.
InfusionTab buildInfusionTab(QWidget *sheet);

// "Считать": reads and range-checks the nine inputs and shows the fifteen
// results. A refused input shows its message(s) and ends in the silent
// abort, leaving every read-out as it was.
void calculate(const InfusionTab &tab);

// "Очистить": empties the read-outs and all nine inputs.
void clear(const InfusionTab &tab);

} // namespace mestaval
