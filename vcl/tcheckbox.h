#pragma once
// A two-state tick box, caption to the right of the box. Each click (mouse, or space bar
// while focused; each half of a double click) toggles it first and then runs OnClick once.

#include "vcl/classes.h"

#include <QCheckBox>

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(const QString &caption, QWidget *parent);

    TNotifyEvent OnClick;

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }  // runs no OnClick
};
