/*
 * Turns address text into a URL with QUrl::fromUserInput and opens it through the given opener, or
 * through QDesktopServices when none is set.
 */
#include "platform/ui/openurl.h"

#include <QDesktopServices>

namespace platform::ui {

bool openAddress(const QString &address, const UrlOpener &opener) noexcept
{
    try {
        const QUrl url = QUrl::fromUserInput(address);
        if (!url.isValid())
            return false;
        return opener ? opener(url) : QDesktopServices::openUrl(url);
    } catch (...) {
        return false;
    }
}

} // namespace platform::ui
