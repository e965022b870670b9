#pragma once
// A push button that is never a dialog's default or cancel button: Enter and Space press it
// only while it has the focus.

#include "vcl/classes.h"

#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(const QString &caption, QWidget *parent);

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
