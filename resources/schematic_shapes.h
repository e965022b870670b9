#pragma once

// One drawing function with Qt for each kind of primitive of the schematic's table
// (schematic_drawing.h).

#include "resources/schematic_drawing.h"

class QPainter;

namespace kavrel::shapes {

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
