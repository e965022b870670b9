#pragma once
// A text field the program writes: left-aligned on the parent's colour inside a thin sunken
// edge, at its stored size, never a tab stop.

#include "vcl/layout.h"

#include <QLabel>

class TStaticText : public QLabel {
    Q_OBJECT
public:
    TStaticText(vcl::Edge border, QWidget *parent);

    void SetCaption(const QString &caption) { setText(caption); }
    QString Caption() const { return text(); }
};
