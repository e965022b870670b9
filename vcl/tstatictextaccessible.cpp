/*
 * Answers assistive tools' questions about a TStaticText by asking the field for its caption at
 * each call, so no copy is kept here that could fall behind the field.
 */
#include "vcl/tstatictextaccessible.h"

#include "vcl/tstatictext.h"

TStaticTextAccessible::TStaticTextAccessible(TStaticText *field)
    : QAccessibleWidget(field, QAccessible::StaticText)
{
}

QString TStaticTextAccessible::Caption() const
{
    return static_cast<const TStaticText *>(widget())->Caption();
}

void *TStaticTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is a second base with its own address, so the cast has to happen before
    // the pointer becomes void; a plain this could point at the wrong base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TStaticTextAccessible::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? Caption() : name;
    }
    case QAccessible::Value:
        return Caption();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State TStaticTextAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
}

QString TStaticTextAccessible::text(int startOffset, int endOffset) const
{
    // The end offset is exclusive: 1 and 3 on "12.50" give "2.".
    return Caption().mid(startOffset, endOffset - startOffset);
}

int TStaticTextAccessible::characterCount() const
{
    return int(Caption().size());
}

void TStaticTextAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

// An offset equal to the length still counts as inside: for five characters, 5 gives 0 to 5, and 6
// gives -1 for both.
QString TStaticTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run without attributes across the whole caption.
    *startOffset = offset < 0 || offset > characterCount() ? -1 : 0;
    *endOffset = *startOffset < 0 ? -1 : characterCount();
    return {};
}
