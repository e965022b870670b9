#pragma once
// A text field the program writes: left-aligned on the parent's colour inside a thin sunken
// edge, at its stored size, never a tab stop. A caption too wide for the field is drawn
// condensed to fit rather than cut off, so that no digit of a result is ever hidden.

#include "vcl/layout.h"

#include <QLabel>

class TStaticText : public QLabel {
    Q_OBJECT
public:
    TStaticText(vcl::Edge border, QWidget *parent);

    // Assistive tools hear of the change, as of an edit's text.
    void SetCaption(const QString &caption);
    QString Caption() const { return text(); }

    // Where the caption stands: inside the edge, after a small gap on the left.
    QRect CaptionArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont CondensedFont(int width) const;

    static constexpr int max_tightening = 2;  // pixels taken from each gap between glyphs
};
