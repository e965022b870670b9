#include "vcl/accessibility.h"

#include "vcl/tlabel.h"
#include "vcl/tlabelaccessible.h"
#include "vcl/tstatictext.h"
#include "vcl/tstatictextaccessible.h"

#include <QAccessible>

namespace vcl {
namespace {

QAccessibleInterface *describe(const QString &class_name, QObject *object)
{
    // Qt asks with each class name from the most derived one up, so a match here comes
    // before Qt's own description of QLabel.
    if (class_name == QLatin1String("TStaticText"))
        return new TStaticTextAccessible(static_cast<TStaticText *>(object));
    if (class_name == QLatin1String("TLabel"))
        return new TLabelAccessible(static_cast<TLabel *>(object));
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(&describe);
}

}  // namespace vcl
