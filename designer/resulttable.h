#pragma once
// The window's tables as plain data: named columns and rows of cells, each cell with the text
// a person reads and the figure a script reads. The view's model, Copy (tab-separated) and the
// CSV and JSON exports all come from it.

#include "analysis.h"
#include "plotdata.h"

#include <string>
#include <vector>

namespace kavrel::designer {

struct Cell {
    std::string shown;  // "13.75", "+0.66"
    std::string value;  // "13.75", "0.6617246722787505"; empty: nothing there
    bool number = true; // false: value is a text (JSON writes it quoted)
    bool warning = false;  // drawn in the warning colour
};

struct ResultTable {
    std::vector<std::string> headers;  // for people: "Vout (V)"
    std::vector<std::string> keys;     // for scripts: "vout"
    std::vector<std::vector<Cell>> rows;
};

// The code, its target and error, then the steps' columns the board shows, as kavrel-calc
// steps writes them.
ResultTable steps_table(const std::vector<CodeRow> &rows, const Analysis &analysis);
ResultTable plot_table(const PlotData &data);

// The rows given (all where rows is empty) as tab-separated text with a header line, as a
// spreadsheet takes a paste.
std::string tab_separated(const ResultTable &table, const std::vector<int> &rows = {});
std::string csv(const ResultTable &table);
std::string json(const ResultTable &table);  // {"rows":[{key: value, ...}, ...]}

}  // namespace kavrel::designer
