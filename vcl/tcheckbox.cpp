#include "vcl/tcheckbox.h"

#include "vcl/dispatch.h"

TCheckBox::TCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    setTristate(false);
    setFocusPolicy(Qt::StrongFocus);
    // clicked comes after the state has changed, and only from the user.
    connect(this, &QAbstractButton::clicked, this, [this] { vcl::Dispatch(OnClick, this); });
}
