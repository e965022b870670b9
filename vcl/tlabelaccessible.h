#pragma once
// What assistive tools are told of a label: static text, or a link when a click on it does
// something (the web-site label), with a press action that does exactly what the click does.
// A label with an entry as buddy names that entry.

#include <QAccessibleWidget>

class TLabel;

class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel *label);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    TLabel *Label() const;
    bool IsLink() const;
};
