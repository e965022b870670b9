/*
 * Builds the schematic as one SVG string by walking the shared table of drawing primitives and
 * letting a visitor append markup for each row. Elements are painted in table order, so a later
 * filled shape covers what an earlier row drew beneath it. Stroke, fill, caps and font are set
 * once on the root element, and the shapes override them only where they differ. Compound shapes,
 * such as a branch, are built by calling the visitor again on simpler primitives.
 */
#include "schematic_svg.h"

#include "resources/schematic_drawing.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <variant>

namespace kavrel::web {

namespace {

using namespace shapes;

// The cap height of the text family, as a share of its pixel size (as in the window).
constexpr double capShare = 0.72;
constexpr double capHeight = capShare * textPixelSize;

std::string number(double value)
{
    // std::to_chars writes the shortest text that reads back as the same double, with a point in
    // every locale. It adds no terminator, so the returned pointer marks the end; 32 characters
    // hold any double.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

struct Writer {
    // A reference, so nested calls append to the same string, which must outlive the writer.
    std::string &out;

    void attribute(const char *name, double value)
    {
        out += ' ';
        out += name;
        out += "=\"" + number(value) + '"';
    }

    void line(Point from, Point to, double width = stroke)
    {
        out += "<line";
        attribute("x1", from.x);
        attribute("y1", from.y);
        attribute("x2", to.x);
        attribute("y2", to.y);
        if (width != stroke)
            attribute("stroke-width", width);
        out += "/>";
    }

    // A horizontal stroke whose ink covers exactly [inkLeft, inkRight) of the x axis.
    void bar(double inkLeft, double inkRight, double y, double width)
    {
        // Round caps add half the width at each end, so the line is shortened by that much: ink
        // from 10 to 20 at width 2 is a line from 11 to 19.
        const double cap = width / 2;
        line({inkLeft + cap, y}, {inkRight - cap, y}, width);
    }

    void text(double middleX, double baseline, const char *what)
    {
        out += "<text";
        attribute("x", middleX);
        attribute("y", baseline);
        out += " fill=\"#000\" stroke=\"none\">";
        out += what;  // the table's own names: letters and digits only
        out += "</text>";
    }

    void operator()(const Wire &w) { line(w.from, w.to); }

    void operator()(const Terminal &t)
    {
        out += "<circle";
        attribute("cx", t.centre.x);
        attribute("cy", t.centre.y);
        attribute("r", ringRadius);
        out += " fill=\"#fff\"/>";
    }

    void operator()(const Dot &d)
    {
        out += "<circle";
        attribute("cx", d.centre.x);
        attribute("cy", d.centre.y);
        attribute("r", dotRadius);
        out += " fill=\"#000\" stroke=\"none\"/>";
    }

    void operator()(const Resistor &r)
    {
        const double dx = r.to.x - r.from.x, dy = r.to.y - r.from.y;
        const double length = std::hypot(dx, dy);
        // The ends must differ, since a zero length would divide by zero.
        const Point along{dx / length, dy / length};
        const Point left{along.y, -along.x};  // y grows downwards
        const double step = length / zigzagCorners;
        out += "<polyline points=\"" + number(r.from.x) + ',' + number(r.from.y);
        for (int i = 0; i < zigzagCorners; ++i) {
            const double side = (i % 2 == 0) ? zigzagSwing : -zigzagSwing;
            // Corners sit mid-step, on alternating sides: a length of 60 with 6 corners puts them
            // at 5, 15, up to 55.
            const double at = step * (i + 0.5);
            out += ' ' + number(r.from.x + along.x * at + left.x * side) + ',' +
                   number(r.from.y + along.y * at + left.y * side);
        }
        out += ' ' + number(r.to.x) + ',' + number(r.to.y) + "\"/>";
    }

    void operator()(const Ground &g)
    {
        for (const GroundBar &b : groundBars)
            bar(g.top.x - b.length / 2, g.top.x + b.length / 2, g.top.y + b.drop, stroke);
    }

    void operator()(const Body &b)
    {
        // Box edges are inclusive pixels and a stroke straddles its path, hence the inset. Ink
        // from 10 to 19 with stroke 2 gives x 11 and width 8, painting exactly 10 to 20.
        const double half = stroke / 2;
        out += "<rect";
        attribute("x", b.ink.left + half);
        attribute("y", b.ink.top + half);
        attribute("width", b.ink.right + 1 - b.ink.left - stroke);
        attribute("height", b.ink.bottom + 1 - b.ink.top - stroke);
        out += " fill=\"#fff\" stroke-linejoin=\"miter\"/>";
    }

    static double middleX(const Box &box) { return box.left + (box.right + 1 - box.left) / 2.0; }

    void operator()(const Label &l)
    {
        const double middle = l.box.top + (l.box.bottom + 1 - l.box.top) / 2.0;
        text(middleX(l.box), std::round(middle + capHeight / 2), l.text);
    }

    void operator()(const StackedLabel &l)
    {
        const std::size_t count = std::strlen(l.letters);
        const double first = l.box.top + capHeight;
        const double last = l.box.bottom + 1;
        // Baselines spread evenly from first to last: 20 and 60 with three letters give 20, 40,
        // 60. A single letter takes the first baseline, and the test avoids dividing by zero.
        const double pitch = count > 1 ? (last - first) / double(count - 1) : 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char letter[] = {l.letters[i], '\0'};
            text(middleX(l.box), std::round(first + pitch * double(i)), letter);
        }
    }

    void operator()(const Branch &b)
    {
        const BranchColumns &c = branchColumns;
        const double y = b.y;
        out += "<g class=\"branch\" data-switch=\"" + std::string(b.buttonName) + "\">";
        (*this)(Wire{{c.adjustX, y}, {c.resistorFrom, y}});
        (*this)(Resistor{{c.resistorFrom, y}, {c.resistorTo, y}});
        (*this)(Wire{{c.resistorTo, y}, {c.rightContact + ringRadius, y}});
        (*this)(Terminal{{c.rightContact, y}});
        (*this)(Terminal{{c.leftContact, y}});
        // The half unit puts the bar's centre line in the middle of a pixel row.
        const double barY = y - c.barRise + 0.5;
        bar(c.barLeft, c.barRight + 1, barY, barStroke);
        // The bar's upper edge, on which the block rests: a centre at 50.5 with stroke 3 gives 49.
        const double blockBottom = barY - barStroke / 2;
        out += "<rect";
        attribute("x", c.blockLeft);
        attribute("y", blockBottom - c.blockHeight);
        attribute("width", c.blockRight + 1 - c.blockLeft);
        attribute("height", c.blockHeight);
        out += " fill=\"#000\" stroke=\"none\"/>";
        (*this)(Wire{{c.leftContact - ringRadius, y}, {c.railX, y}});
        const int top = int(y) - c.labelTopRise;
        const int bottom = int(y) - c.labelBottomRise;
        (*this)(Label{{c.resistorLabelLeft, top, c.resistorLabelRight, bottom}, b.resistorName});
        (*this)(Label{{c.buttonLabelLeft, top, c.buttonLabelRight, bottom}, b.buttonName});
        out += "</g>";
    }
};

}  // namespace

std::string schematic_svg()
{
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      number(pictureWidth) + ' ' + number(pictureHeight) + "\"";
    out += " fill=\"none\" stroke=\"#000\" stroke-width=\"" + number(stroke) + "\"";
    // bar() relies on these round caps for its ink to reach both ends.
    out += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    out += " font-family=\"" + std::string(textFamily) + ", sans-serif\" font-size=\"" +
           number(textPixelSize) + "px\" text-anchor=\"middle\">";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\" stroke=\"none\"/>";
    Writer writer{out};
    out += "<g>";
    // The variant's type picks the overload, so a new kind of primitive needs its own operator()
    // before this compiles.
    for (const Primitive &row : drawing)
        std::visit(writer, row);
    out += "</g></svg>";
    return out;
}

}  // namespace kavrel::web
