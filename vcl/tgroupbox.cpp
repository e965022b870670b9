#include "vcl/tgroupbox.h"

#include <QPainter>

namespace {
constexpr int caption_indent = 8;  // from the frame's left edge
constexpr int inset = 2;           // the etched frame's two lines
}  // namespace

TGroupBox::TGroupBox(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QRect TGroupBox::AlignArea() const
{
    const int line = fontMetrics().height();
    return rect().adjusted(inset, line + inset, -inset, -inset);
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int top = line / 2 - 1;
    const int right = width() - 1;
    const int bottom = height() - 1;

    // The highlight line one pixel right of and below the shadow line; where they cross
    // the shadow wins, as an etched edge looks.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(QRect(QPoint(1, top + 1), QPoint(right, bottom)).adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(QRect(QPoint(0, top), QPoint(right - 1, bottom - 1)).adjusted(0, 0, -1, -1));

    const QRect caption(caption_indent, 0, metrics.horizontalAdvance(title()), line);
    painter.fillRect(caption, palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}
