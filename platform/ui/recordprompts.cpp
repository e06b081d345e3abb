/*
 * Asks the store and delete questions and turns every answer but Yes into platform::Abort.
 * finishEditsBeforeClosing sets the file-wide leaving flag while it runs, so askStore, reached
 * through each set's checkBrowseMode, drops the row on No and keeps it on Cancel.
 */
#include "platform/ui/recordprompts.h"

#include "platform/data/dataset.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"

#include <QScopeGuard>

namespace platform::ui {

using platform::dialogs::Button;
using platform::dialogs::Icon;

namespace {

// Set while a window finishes its rows before closing.
bool leaving = false;

} // namespace

void askStore(platform::data::DataSet &ds, RefusedStore refused)
{
    const Button answer = platform::dialogs::messageBox(
        QStringLiteral("Подтвердите сохранение изменений"),
        QStringLiteral("Хотите занести текущую запись в базу данных?"),
        {Button::Yes, Button::No, Button::Cancel}, Icon::Question);
    if (answer == Button::Yes)
        return;
    // Outside closing, `refused` alone decides: with Kept, both No and Cancel leave the typed
    // values in editing.
    const bool drop = leaving ? answer == Button::No : refused == RefusedStore::Dropped;
    if (drop)
        ds.cancel();
    throw platform::Abort();
}

void askDelete()
{
    const Button answer = platform::dialogs::messageBox(
        QStringLiteral("Подтвердите удаление записи"), QStringLiteral("Действительно хотите удалить запись?"),
        {Button::Yes, Button::No, Button::Cancel}, Icon::Question);
    if (answer != Button::Yes)
        throw platform::Abort();
}

bool finishEditsBeforeClosing(std::initializer_list<platform::data::DataSet *> sets)
{
    const bool wasLeaving = leaving;
    leaving = true;
    // The flag goes back to its earlier value on every exit, exceptions included, so a nested call
    // leaves an outer one still closing.
    const auto done = qScopeGuard([wasLeaving] { leaving = wasLeaving; });
    for (platform::data::DataSet *set : sets) {
        bool finished = false;
        platform::guarded([&] {
            try {
                if (set && set->isActive())
                    set->checkBrowseMode();
            } catch (const platform::Abort &) {
                // No dropped the row; Cancel left it in editing.
            }
            // A set counts as finished once it no longer edits, that is after its row was stored
            // or dropped; a null set counts as finished.
            finished = !set || !set->isEditing();
        });
        // The first unfinished set stops the loop, so sets later in the list are not stored while
        // an earlier one still edits.
        if (!finished)
            return false;
    }
    return true;
}

} // namespace platform::ui
