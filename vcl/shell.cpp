/*
 * Parses an address strictly, leaving malformed text uncorrected, and hands it to the desktop.
 */
#include "vcl/shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace vcl {

void ShellOpen(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

}  // namespace vcl
