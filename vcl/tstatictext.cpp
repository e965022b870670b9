#include "vcl/tstatictext.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

TStaticText::TStaticText(vcl::Edge border, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
    if (border == vcl::Edge::Sunken) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    }
}

void TStaticText::SetCaption(const QString &caption)
{
    const QString before = text();
    if (caption == before)
        return;
    setText(caption);
    QAccessibleTextUpdateEvent changed(this, 0, before, caption);
    QAccessible::updateAccessibility(&changed);
}

QRect TStaticText::CaptionArea() const
{
    // QLabel's own rule: inside a frame and without a set indent, half an "x" of gap.
    int gap = indent();
    if (gap < 0)
        gap = frameWidth() ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin() : 0;
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    area.setLeft(area.left() + gap);
    return area;
}

QFont TStaticText::CondensedFont(int width) const
{
    // The widest stretch at which the caption fits: the font's own hinted glyphs at integer
    // advances stay crisper than a painter scaled on x, which blurs the gaps between digits.
    const QString caption = text();
    auto advanceAt = [&](int stretch) {
        QFont f = font();
        f.setStretch(stretch);
        return QFontMetrics(f).horizontalAdvance(caption);
    };
    int stretch = std::clamp(100 * width / std::max(1, fontMetrics().horizontalAdvance(caption)),
                             1, 99);
    while (stretch > 1 && advanceAt(stretch) > width)
        --stretch;
    while (stretch < 99 && advanceAt(stretch + 1) <= width)
        ++stretch;
    QFont condensed = font();
    condensed.setStretch(stretch);
    return condensed;
}

void TStaticText::paintEvent(QPaintEvent *event)
{
    const QRect area = CaptionArea();
    if (fontMetrics().horizontalAdvance(text()) <= area.width() || area.width() <= 1) {
        QLabel::paintEvent(event);
        return;
    }
    // Narrower on x only: same family, size and baseline, every character kept, and one
    // column left clear before the edge so that the last digit reads as complete.
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(CondensedFont(area.width() - 1));
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextForceLeftToRight, palette(),
                          isEnabled(), text(), foregroundRole());
}
