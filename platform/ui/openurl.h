#pragma once
// Opening the makers' web address through the desktop's URL handler, behind
// an opener that tests can replace.

#include <QString>
#include <QUrl>
#include <functional>

namespace platform::ui {

// Opens a URL; false when it could not. Empty: QDesktopServices::openUrl.
using UrlOpener = std::function<bool(const QUrl &)>;

// Asks opener to open address. False when it cannot, whatever the reason
// (an opener that throws included): the callers decide what a failure shows.
bool openAddress(const QString &address, const UrlOpener &opener) noexcept;

} // namespace platform::ui
