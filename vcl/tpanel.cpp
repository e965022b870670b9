/*
 * Draws a panel's face and up to two nested one-pixel bevels, and reports the area left inside
 * them. BevelWidth and paintEvent must count the rings alike, or aligned children would cover an
 * edge.
 */
#include "vcl/tpanel.h"

#include <QPainter>

namespace {

void drawBevel(QPainter &painter, QRect ring, vcl::Edge edge, const QPalette &colours)
{
    if (edge == vcl::Edge::None)
        return;
    const QColor light = colours.color(QPalette::Light);
    const QColor dark = colours.color(QPalette::Dark);
    const bool raised = edge == vcl::Edge::Raised;
    painter.setPen(raised ? light : dark);  // top and left
    painter.drawLine(ring.topLeft(), ring.topRight());
    painter.drawLine(ring.topLeft(), ring.bottomLeft());
    painter.setPen(raised ? dark : light);  // bottom and right
    // Drawn second, so the top-right and bottom-left corner pixels take this colour.
    painter.drawLine(ring.bottomLeft(), ring.bottomRight());
    painter.drawLine(ring.topRight(), ring.bottomRight());
}

}  // namespace

TPanel::TPanel(vcl::Edge outer, vcl::Edge inner, QWidget *parent)
    : QWidget(parent), outer_(outer), inner_(inner)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette face = palette();
    // The automatic background fill uses the Window role.
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
}

int TPanel::BevelWidth() const
{
    return (outer_ != vcl::Edge::None ? 1 : 0) + (inner_ != vcl::Edge::None ? 1 : 0);
}

QRect TPanel::AlignArea() const
{
    // With both edges set, a 100 by 50 panel leaves 96 by 46 at (2, 2).
    const int inset = BevelWidth();
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect ring = rect();
    if (outer_ != vcl::Edge::None) {
        drawBevel(painter, ring, outer_, palette());
        ring.adjust(1, 1, -1, -1);
    }
    // Without an outer edge this ring lies on the panel's border.
    drawBevel(painter, ring, inner_, palette());
}
