#pragma once

// The schematic as a table of primitives, and the sizes they are drawn with: the one
// description that the window's picture (schematic_shapes.h, with Qt) and the web page's SVG
// (web/) are both drawn from. Standard C++ only.
// Coordinates are picture pixels: a stroke centred on the whole coordinate y = 42 inks the
// pixel rows 41 and 42; a text box names the first and last pixel its ink may touch.

#include <array>
#include <variant>

namespace kavrel::shapes {

struct Point {
    double x, y;
};

// The first and last pixel column and row, both inside.
struct Box {
    int left, top, right, bottom;
};

// A straight piece of wire; corners are two rows meeting at a point (round caps close them).
struct Wire {
    Point from, to;
};

// An open terminal circle, about 11 pixels across.
struct Terminal {
    Point centre;
};

// A filled junction dot, about 8 pixels across.
struct Dot {
    Point centre;
};

// A zig-zag resistor between two points on its wire; its first corner lies to the left of
// the direction from -> to.
struct Resistor {
    Point from, to;
};

// A ground symbol: four bars, longest on top, the top one at `top`.
struct Ground {
    Point top;
};

// The regulator's rectangular body; `ink` holds the first and last pixels of its outline.
struct Body {
    Box ink;
};

// A line of text, its ink centred in its box.
struct Label {
    Box box;
    const char *text;
};

// Letters stacked one below the other, spread over the height of their box.
struct StackedLabel {
    Box box;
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

// The sizes every primitive is drawn with.
inline constexpr double stroke = 2.0;
inline constexpr double barStroke = 3.0;
inline constexpr double ringRadius = 4.5;  // centre of the ring's stroke: 11 pixels across its ink
inline constexpr double dotRadius = 4.0;

inline constexpr int zigzagCorners = 5;
inline constexpr double zigzagSwing = 5.0;

struct GroundBar {
    double drop;    // below the top bar
    double length;  // ink length, caps included
};
inline constexpr GroundBar groundBars[] = {{0, 32}, {5, 23}, {10, 14}, {14, 4}};

// Capitals of about 10 pixels: the cap height of this family is 0.72 of the pixel size.
inline constexpr int textPixelSize = 13;
inline constexpr const char *textFamily = "Liberation Sans";

// The picture's size in pixels.
inline constexpr int pictureWidth = 400;
inline constexpr int pictureHeight = 394;

// The four switched branches share their columns; each branch row gives only its height.
inline constexpr BranchColumns branchColumns{
    .adjustX = 212,
    .resistorFrom = 182,
    .resistorTo = 137,
    .rightContact = 86,
    .leftContact = 50,
    .barLeft = 45,
    .barRight = 92,
    .barRise = 10,
    .blockLeft = 63,
    .blockRight = 74,
    .blockHeight = 5,
    .railX = 16,
    .resistorLabelLeft = 145,
    .resistorLabelRight = 161,
    .buttonLabelLeft = 54,
    .buttonLabelRight = 70,
    .labelTopRise = 30,
    .labelBottomRise = 20,
};

// The whole drawing, one row per part, drawn in this order (so dots and texts come last).
inline constexpr std::array drawing = std::to_array<Primitive>({
    // regulator
    Body{{151, 27, 303, 103}},
    Label{{160, 15, 201, 25}, "Kavrel"},
    Label{{162, 38, 185, 47}, "VIN"},
    Label{{245, 38, 279, 47}, "VOUT"},
    StackedLabel{{207, 61, 214, 95}, "ADJ"},

    // input
    Terminal{{76, 17}},
    Label{{58, 0, 81, 10}, "Vin"},
    Wire{{76, 21.5}, {76, 42}},
    Wire{{76, 42}, {151, 42}},
    Label{{107, 30, 114, 40}, "3"},

    // output
    Wire{{303, 42}, {393, 42}},
    Wire{{393, 42}, {393, 21.5}},
    Terminal{{393, 17}},
    Label{{369, 0, 399, 10}, "Vout"},
    Label{{313, 30, 319, 40}, "2"},

    // R1, output to adjust
    Wire{{362, 42}, {362, 88}},
    Resistor{{362, 88}, {362, 133}},
    Label{{380, 107, 393, 117}, "R1"},
    Wire{{362, 133}, {362, 163}},
    Wire{{362, 163}, {212, 163}},

    // adjust line
    Wire{{212, 103}, {212, 317}},
    Label{{215, 127, 218, 136}, "1"},

    // switched lower resistors, adjust line to left rail
    Branch{163, "RA", "SA"},
    Branch{205, "RB", "SB"},
    Branch{250, "RC", "SC"},
    Branch{293, "RD", "SD"},

    // left rail: a plain corner with the top branch
    Wire{{16, 163}, {16, 378}},
    Ground{{16, 378}},

    // R2, adjust to ground
    Resistor{{212, 317}, {212, 363}},
    Wire{{212, 363}, {212, 378}},
    Label{{239, 320, 254, 330}, "R2"},
    Ground{{212, 378}},

    // junctions
    Dot{{362, 42}},
    Dot{{212, 163}},
    Dot{{212, 205}},
    Dot{{212, 250}},
    Dot{{212, 293}},
    Dot{{16, 205}},
    Dot{{16, 250}},
    Dot{{16, 293}},
});

}  // namespace kavrel::shapes
