#include "resources/schematic_shapes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace kavrel::shapes {

namespace {

QPointF point(Point p)
{
    return {p.x, p.y};
}

QRect rect(const Box &b)
{
    return QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
}

QPen linePen(double width)
{
    return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A horizontal stroke whose ink covers exactly [inkLeft, inkRight) of the x axis.
void drawBar(QPainter &painter, double inkLeft, double inkRight, double y, double width)
{
    painter.save();
    painter.setPen(linePen(width));
    const double cap = width / 2;
    painter.drawLine(QPointF(inkLeft + cap, y), QPointF(inkRight - cap, y));
    painter.restore();
}

// Solid black ink with no outline: dots, text and the plunger block. The painter is left as it was.
template <typename Shape> void fillBlack(QPainter &painter, Shape shape)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    shape();
    painter.restore();
}

// Text as filled outlines: the raster engine then decides every pixel itself, so neither a
// glyph cache nor the screen's font settings can change the picture.
QPainterPath textPath(const QPainter &painter, const char *text)
{
    QPainterPath path;
    path.addText(0, 0, painter.font(), QString::fromLatin1(text));
    return path;
}

void fillText(QPainter &painter, const QPainterPath &path, double left, double baseline)
{
    fillBlack(painter, [&] {
        painter.translate(left, baseline);
        painter.drawPath(path);
    });
}

// Left edge that centres the path's ink across [box.left(), box.right() + 1).
double centredLeft(const QPainterPath &path, const QRect &box)
{
    const double middle = box.left() + box.width() / 2.0;
    return middle - path.boundingRect().center().x();
}

}  // namespace

void prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(linePen(stroke));
    painter.setBrush(Qt::white);

    // Every attribute is set: one left unset would be taken from the application's font.
    QFont font(QString::fromLatin1(textFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(textPixelSize);  // pixels, so the screen's dots per inch play no part
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setStretch(QFont::Unstretched);
    font.setFixedPitch(false);
    font.setUnderline(false);
    font.setOverline(false);
    font.setStrikeOut(false);
    font.setCapitalization(QFont::MixedCase);
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    font.setWordSpacing(0);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
    painter.setFont(font);
}

void draw(QPainter &painter, const Wire &wire)
{
    painter.drawLine(point(wire.from), point(wire.to));
}

void draw(QPainter &painter, const Terminal &terminal)
{
    painter.setBrush(Qt::white);
    painter.drawEllipse(point(terminal.centre), ringRadius, ringRadius);
}

void draw(QPainter &painter, const Dot &dot)
{
    fillBlack(painter, [&] { painter.drawEllipse(point(dot.centre), dotRadius, dotRadius); });
}

void draw(QPainter &painter, const Resistor &resistor)
{
    const QPointF from = point(resistor.from), to = point(resistor.to);
    const QLineF axis(from, to);
    const QPointF along = (to - from) / axis.length();
    const QPointF left(along.y(), -along.x());  // screen y grows downwards
    // Both ends on the wire, the corners a full step apart, half a step from each end.
    const double step = axis.length() / zigzagCorners;

    QPainterPath path(from);
    for (int i = 0; i < zigzagCorners; ++i) {
        const double side = (i % 2 == 0) ? zigzagSwing : -zigzagSwing;
        path.lineTo(from + along * (step * (i + 0.5)) + left * side);
    }
    path.lineTo(to);

    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void draw(QPainter &painter, const Ground &ground)
{
    for (const GroundBar &bar : groundBars) {
        const double half = bar.length / 2;
        drawBar(painter, ground.top.x - half, ground.top.x + half, ground.top.y + bar.drop, stroke);
    }
}

void draw(QPainter &painter, const Body &body)
{
    // The stroke runs inside the given pixels, so the label standing on the top edge keeps
    // a white row between its feet and the line.
    const QRect ink = rect(body.ink);
    const double half = stroke / 2;
    const QRectF centreLine(QPointF(ink.left() + half, ink.top() + half),
                            QPointF(ink.right() + 1 - half, ink.bottom() + 1 - half));
    painter.save();
    QPen pen = linePen(stroke);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::white);
    painter.drawRect(centreLine);
    painter.restore();
}

void draw(QPainter &painter, const Label &label)
{
    const QPainterPath path = textPath(painter, label.text);
    const QRect box = rect(label.box);
    // Capitals centred in the box, on a whole-pixel baseline so their feet stay crisp.
    const double capHeight = QFontMetricsF(painter.font()).capHeight();
    const double middle = box.top() + box.height() / 2.0;
    fillText(painter, path, centredLeft(path, box), qRound(middle + capHeight / 2));
}

void draw(QPainter &painter, const StackedLabel &label)
{
    const QByteArray letters(label.letters);
    const QRect box = rect(label.box);
    const double capHeight = QFontMetricsF(painter.font()).capHeight();
    const double firstBaseline = box.top() + capHeight;
    const double lastBaseline = box.bottom() + 1;
    const double pitch =
        letters.size() > 1 ? (lastBaseline - firstBaseline) / double(letters.size() - 1) : 0;

    for (qsizetype i = 0; i < letters.size(); ++i) {
        const char letter[] = {letters[i], '\0'};
        const QPainterPath path = textPath(painter, letter);
        // Whole-pixel baselines keep the letters' flat tops and feet crisp.
        const double baseline = qRound(firstBaseline + pitch * double(i));
        fillText(painter, path, centredLeft(path, box), baseline);
    }
}

void draw(QPainter &painter, const Branch &branch, const BranchColumns &c)
{
    const double y = branch.y;
    draw(painter, Wire{{c.adjustX, y}, {c.resistorFrom, y}});
    draw(painter, Resistor{{c.resistorFrom, y}, {c.resistorTo, y}});
    draw(painter, Wire{{c.resistorTo, y}, {c.rightContact + ringRadius, y}});

    // Normally-open push-button: two open contacts, the actuator bar above them, and the
    // plunger block standing on the bar's middle.
    draw(painter, Terminal{{c.rightContact, y}});
    draw(painter, Terminal{{c.leftContact, y}});
    const double barY = y - c.barRise + 0.5;  // a 3-pixel bar: whole rows either side of barRise
    drawBar(painter, c.barLeft, c.barRight + 1, barY, barStroke);
    const double blockBottom = barY - barStroke / 2;
    fillBlack(painter, [&] {
        painter.drawRect(QRectF(QPointF(c.blockLeft, blockBottom - c.blockHeight),
                                QPointF(c.blockRight + 1, blockBottom)));
    });

    draw(painter, Wire{{c.leftContact - ringRadius, y}, {c.railX, y}});

    const int top = int(y) - c.labelTopRise;
    const int bottom = int(y) - c.labelBottomRise;
    draw(painter, Label{{c.resistorLabelLeft, top, c.resistorLabelRight, bottom}, branch.resistorName});
    draw(painter, Label{{c.buttonLabelLeft, top, c.buttonLabelRight, bottom}, branch.buttonName});
}

}  // namespace kavrel::shapes
