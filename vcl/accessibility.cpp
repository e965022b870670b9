#include "vcl/accessibility.h"

#include "vcl/tform.h"
#include "vcl/timage.h"
#include "vcl/tlabel.h"
#include "vcl/tlabelaccessible.h"
#include "vcl/tstatictext.h"
#include "vcl/tstatictextaccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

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
    // Qt's default for a plain widget is a filler, which a screen reader passes over: the
    // picture would go unsaid and the form would not be announced as a window.
    if (class_name == QLatin1String("TImage"))
        return new QAccessibleWidget(static_cast<TImage *>(object), QAccessible::Graphic);
    if (class_name == QLatin1String("TForm"))
        return new QAccessibleWidget(static_cast<TForm *>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(&describe);
}

}  // namespace vcl
