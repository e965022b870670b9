#pragma once
// Asking the desktop to open an address in the user's browser: no command line is built and
// nothing is reported when it fails.

#include <QString>

namespace vcl {

void ShellOpen(const QString &address);

}  // namespace vcl
