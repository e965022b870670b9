#pragma once
// The stored definition of a form: one record per control, nested by parent name, read in
// order. Only what the form does not get by default is stored; designated initializers keep
// each record readable as a list of properties.

#include <QImage>

namespace vcl {

enum class Kind { Label, GroupBox, Bevel, Edit, CheckBox, StaticText, Button, Panel, Image };

enum class Align {
    None,    // at its stored position
    Top,     // across the top of the parent's inner area, keeping its height
    Client,  // filling the parent's inner area
};

enum class Edge { None, Raised, Lowered, Sunken };

enum class Cursor { Default, HandPoint };

inline constexpr unsigned no_colour = 0xffffffffu;

struct ControlSpec {
    const char *name;
    Kind kind;
    const char *parent;  // nullptr: the form itself
    int left, top, width, height;
    const char *caption = nullptr;  // the caption, or an entry's text
    int tab_order = -1;             // among the parent's windowed controls
    Align align = Align::None;
    const char *on_click = nullptr;   // the form's published method bound to OnClick
    const char *on_change = nullptr;  // the one bound to OnChange
    unsigned font_colour = no_colour; // 0xRRGGBB, else the parent's
    bool font_underline = false;
    Cursor cursor = Cursor::Default;
    const char *hint = nullptr;
    bool show_hint = false;
    bool auto_size = true;
    Edge border = Edge::None;         // static texts
    Edge bevel_outer = Edge::Raised;  // panels
    Edge bevel_inner = Edge::None;    // panels
    Edge bevel_style = Edge::Lowered; // bevels
    QImage (*picture)() = nullptr;    // pictures
};

struct FormSpec {
    const char *name;
    const char *caption;
    int left, top;  // the design position; a centred form ignores it
    int client_width, client_height;
    bool centred = true;
    bool sizeable = false;
    bool minimize_box = false;
    bool maximize_box = false;
    const char *font_family;
    int font_pixel_size;
    const char *on_create = nullptr;
};

}  // namespace vcl
