#include "vcl/tlabelaccessible.h"

#include "vcl/tlabel.h"

TLabelAccessible::TLabelAccessible(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText)
{
}

TLabel *TLabelAccessible::Label() const
{
    return static_cast<TLabel *>(widget());
}

bool TLabelAccessible::IsLink() const
{
    // Asked each time: the click handler is bound after the label exists, and a tool may
    // have asked about the label before.
    return bool(Label()->OnClick);
}

QAccessible::Role TLabelAccessible::role() const
{
    return IsLink() ? QAccessible::Link : QAccessible::StaticText;
}

QString TLabelAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        const QString name = Label()->accessibleName();
        return name.isEmpty() ? Label()->Caption() : name;
    }
    if (kind == QAccessible::Value && IsLink())
        return Label()->Caption();
    return QAccessibleWidget::text(kind);
}

QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
TLabelAccessible::relations(QAccessible::Relation match) const
{
    auto found = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Labelled) && Label()->buddy())
        if (QAccessibleInterface *buddy = QAccessible::queryAccessibleInterface(Label()->buddy()))
            found.emplace_back(buddy, QAccessible::Labelled);
    return found;
}

QStringList TLabelAccessible::actionNames() const
{
    // A label takes no focus, so the focus action of other widgets is not offered.
    return IsLink() ? QStringList{pressAction()} : QStringList{};
}

void TLabelAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() && IsLink())
        Label()->Click();
}
