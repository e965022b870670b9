/*
 * Keeps a label's size in step with its caption and font, and turns a left press and release into
 * OnClick. The setters for caption, font and auto-size all end in FitCaption, which does nothing
 * while auto-size is off. The mouse handlers share pressed_ and reach OnClick through Click.
 */
#include "vcl/tlabel.h"

#include "vcl/classicstyle.h"
#include "vcl/dispatch.h"
#include "vcl/layout.h"

#include <QMouseEvent>

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    setToolTipDuration(ClassicStyle::hint_duration_ms);
}

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    FitCaption();
}

void TLabel::SetAutoSize(bool on)
{
    auto_size_ = on;
    FitCaption();
}

void TLabel::SetFontColour(unsigned rgb, bool underline)
{
    if (rgb != vcl::no_colour) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
        setPalette(colours);
    }
    // Starts from the current font, so only the underline changes.
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
    FitCaption();
}

void TLabel::FitCaption()
{
    // The caption's advance and the font's line: Qt's size hint rounds the ink's bounding
    // box up instead. resize keeps the top-left corner where it is.
    if (auto_size_)
        resize(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
}

void TLabel::Click()
{
    vcl::Dispatch(OnClick, this);
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Worked out before pressed_ is cleared below; a release outside the label ends the press
    // without a click.
    const bool click = event->button() == Qt::LeftButton && pressed_ &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Click();
}
