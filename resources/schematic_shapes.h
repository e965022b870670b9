#pragma once

// The kinds of primitive the schematic is drawn from, and one drawing function for each.
// Coordinates are picture pixels: a stroke centred on the whole coordinate y = 42 inks the
// pixel rows 41 and 42; a text box names the first and last pixel its ink may touch.

#include <QPointF>
#include <QRect>
#include <variant>

class QPainter;

namespace kavrel::shapes {

// A straight piece of wire; corners are two rows meeting at a point (round caps close them).
struct Wire {
    QPointF from, to;
};

// An open terminal circle, about 11 pixels across.
struct Terminal {
    QPointF centre;
};

// A filled junction dot, about 8 pixels across.
struct Dot {
    QPointF centre;
};

// A zig-zag resistor between two points on its wire; its first corner lies to the left of
// the direction from -> to.
struct Resistor {
    QPointF from, to;
};

// A ground symbol: four bars, longest on top, the top one at `top`.
struct Ground {
    QPointF top;
};

// The regulator's rectangular body; `ink` holds the first and last pixels of its outline.
struct Body {
    QRect ink;
};

// A line of text, its ink centred in its box.
struct Label {
    QRect box;
    const char *text;
};

// Letters stacked one below the other, spread over the height of their box.
struct StackedLabel {
    QRect box;
    const char *letters;
};

// Where the parts of every switched branch sit across the picture; a branch row only adds
// its wire's height and its two names.
struct BranchColumns {
    double adjustX;                  // the branch starts on the adjust line
    double resistorFrom, resistorTo; // the zig-zag's ends
    double rightContact, leftContact;// the push-button's contact centres
    double barLeft, barRight;        // the actuator bar's first and last inked column
    double barRise;                  // the bar's centre above the wire
    double blockLeft, blockRight;    // the plunger block's first and last inked column
    double blockHeight;              // the block sits on top of the bar
    double railX;                    // the branch ends on the left rail
    int resistorLabelLeft, resistorLabelRight;
    int buttonLabelLeft, buttonLabelRight;
    int labelTopRise, labelBottomRise;// the label boxes' first and last rows above the wire
};

// One switched branch: resistor and normally-open push-button in series, adjust line to rail.
struct Branch {
    double y;
    const char *resistorName;
    const char *buttonName;
};

using Primitive =
    std::variant<Wire, Terminal, Dot, Resistor, Ground, Body, Label, StackedLabel, Branch>;

// The pen, brush and font every primitive is drawn with; set once on the painter.
void prepare(QPainter &painter);

void draw(QPainter &painter, const Wire &wire);
void draw(QPainter &painter, const Terminal &terminal);
void draw(QPainter &painter, const Dot &dot);
void draw(QPainter &painter, const Resistor &resistor);
void draw(QPainter &painter, const Ground &ground);
void draw(QPainter &painter, const Body &body);
void draw(QPainter &painter, const Label &label);
void draw(QPainter &painter, const StackedLabel &label);
void draw(QPainter &painter, const Branch &branch, const BranchColumns &columns);

}  // namespace kavrel::shapes
