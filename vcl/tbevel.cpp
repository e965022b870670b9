/*
 * Paints a two-pixel rule along the widget's bottom edge, taking its colours from the palette at
 * each paint.
 */
#include "vcl/tbevel.h"

#include <QPainter>

TBevel::TBevel(vcl::Edge style, QWidget *parent) : QWidget(parent), style_(style)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TBevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Any style but Raised draws dark above light; at height 20 the lines lie at y 18 and 19.
    const bool lowered = style_ != vcl::Edge::Raised;
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const int last = width() - 1;
    painter.setPen(lowered ? shadow : highlight);
    painter.drawLine(0, height() - 2, last, height() - 2);
    painter.setPen(lowered ? highlight : shadow);
    painter.drawLine(0, height() - 1, last, height() - 1);
}
