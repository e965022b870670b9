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
    const QString caption = text();
    const int natural = fontMetrics().horizontalAdvance(caption);
    auto advanceIn = [&](const QFont &f) { return QFontMetrics(f).horizontalAdvance(caption); };
    QFont condensed = font();

    condensed.setStretch(99);
    if (advanceIn(condensed) >= natural) {
        // A bitmap font has no narrower glyphs: the gaps between them close instead, a pixel
        // at a time, and every glyph stays as it was drawn.
        condensed.setStretch(QFont::Unstretched);
        for (int tighter = 1; advanceIn(condensed) > width && tighter < max_tightening; ++tighter)
            condensed.setLetterSpacing(QFont::AbsoluteSpacing, -tighter);
        return condensed;
    }

    // The widest stretch at which the caption fits: the font's own hinted glyphs at integer
    // advances stay crisper than a painter scaled on x, which blurs the gaps between digits.
    auto advanceAt = [&](int stretch) {
        condensed.setStretch(stretch);
        return advanceIn(condensed);
    };
    int stretch = std::clamp(100 * width / std::max(1, natural), 1, 99);
    while (stretch > 1 && advanceAt(stretch) > width)
        --stretch;
    while (stretch < 99 && advanceAt(stretch + 1) <= width)
        ++stretch;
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
