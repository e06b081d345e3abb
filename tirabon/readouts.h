#pragma once
// The LED read-outs of the calculated results, bound to the current dated
// result: blank while there is none.

class QGroupBox;
class QTabWidget;
class QWidget;

namespace platform::data {
class DataSource;
}

namespace tirabon {

// The preoperative insulin group (GroupBox4): the total dose and its three
// equal parts, side by side. Made a child of parent, for the caller to place.
QGroupBox *buildPreoperativeGroup(QWidget *parent, platform::data::DataSource *results);

// The page control PageControl3: the infusion volumes (TabSheet5) and the
// insulin regimen with the osmolality (TabSheet6); opens on the first page.
QTabWidget *buildResultPages(QWidget *parent, platform::data::DataSource *results);

} // namespace tirabon
