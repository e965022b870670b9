#include "vcl/tbutton.h"

#include "vcl/dispatch.h"

#include <QKeyEvent>

TButton::TButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { vcl::Dispatch(OnClick, this); });
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // Qt presses a button on Enter only when it is a dialog's (auto-)default one.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
