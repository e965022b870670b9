#pragma once
// One line of text on the parent's colour, sized to its caption with its left edge fixed.
// It takes no keyboard focus; a left press and release over it is a click.

#include "vcl/classes.h"

#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent);

    TNotifyEvent OnClick;
    // What a left press and release over the label does; also an assistive tool's press.
    void Click();

    void SetCaption(const QString &caption);
    QString Caption() const { return text(); }

    void SetAutoSize(bool on);
    bool AutoSize() const { return auto_size_; }

    // 0xRRGGBB, or vcl::no_colour for the parent's text colour.
    void SetFontColour(unsigned rgb, bool underline);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FitCaption();

    bool auto_size_ = true;
    bool pressed_ = false;
};
