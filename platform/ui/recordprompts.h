#pragma once
// The questions asked before every store and delete of a row (Korvanel,
// Mestaval), and the finishing of rows still being edited when a window
// closes, so that what was typed is not lost with it.

#include <initializer_list>

namespace platform::data {
class DataSet;
} // namespace platform::data

namespace platform::ui {

// What becomes of a row whose store the user refused.
enum class RefusedStore {
    Dropped, // back to its stored values; a new row goes
    Kept,    // still being edited, with the values typed
};

// For a before-post handler: asks "Хотите занести текущую запись в базу
// данных?" (system box, Yes/No/Cancel, question icon). On any answer but
// Yes the row is dropped or kept as `refused` says and the silent abort
// stops whatever asked for the store. While finishEditsBeforeClosing()
// runs, No drops the row and Cancel keeps it, whatever `refused` says: No
// lets the window close without the row, Cancel keeps the window open.
void askStore(platform::data::DataSet &ds, RefusedStore refused);

// For a before-delete handler: asks "Действительно хотите удалить
// запись?"; any answer but Yes stops the delete with the silent abort.
void askDelete();

// Finishes what the data sets still edit before their window closes, in the
// order given (details before their masters): a changed row is stored
// through its store question. False when the window must stay open: a row
// was kept in editing, or its store failed (its message is shown).
bool finishEditsBeforeClosing(std::initializer_list<platform::data::DataSet *> sets);

} // namespace platform::ui
