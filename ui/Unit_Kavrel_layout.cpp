/*
 * Holds the main window's design as constant data: one record for the form and a table with a row
 * per control, giving position, caption, tab order and handler names. TForm_Kavrel's constructor
 * passes both to LoadLayout, then finds the controls again by name. The links are strings the
 * compiler cannot check: control names must match the FindComponent calls, handler names the table
 * in TForm_Kavrel::MethodAddress, and a parent the name of another row.
 */
#include "ui/Unit_Kavrel_layout.h"

#include "calculation/circuit.h"
#include "resources/schematic.h"

#include <array>

namespace kavrel::layout {

using kavrel::core::Entry;
using vcl::Align;
using vcl::Cursor;
using vcl::Edge;
using vcl::Kind;

// The header's extern declaration gives this const object external linkage; without that include
// it would be private to this file and the form could not link to it. The client area has to hold
// the top-level controls below: the Parameters group ends at 424 + 145 = 569 of 578 pixels across,
// the Calculate button at 376 + 28 = 404 of 412 down.
const vcl::FormSpec form_Kavrel{
    .name = "Form_Kavrel",
    .caption = "Kavrel Application V1.1",
    .left = 298, .top = 103,
    .client_width = 578, .client_height = 412,
    .centred = true,
    .sizeable = false, .minimize_box = false, .maximize_box = false,
    .font_family = "MS Sans Serif",
    .font_pixel_size = 16,  // character height 13 on a 16-pixel line
    .on_create = "FormCreate",
};

namespace {

// Must equal the name in the group box's own row. Controls with this parent are placed relative to
// the box, not the window.
constexpr const char *group = "GrpBx_StepDown";
// Red, green, blue from the high byte down; in the VCL's own order, with blue highest, the same
// number would be red.
constexpr unsigned blue = 0x0000ff;

// An entry starts with the core's default text; those are string literals, so the view's
// data ends in a NUL, as a caption must.
constexpr const char *default_text(Entry e)
{
    return kavrel::core::info(e).default_text.data();
}
// Checks at compile time what default_text relies on: for a text of three characters it reads
// index 3, which must be the closing NUL. A view cut from a longer string stops the build here.
static_assert([] {
    for (const auto &e : kavrel::core::entries) {
        if (e.default_text.data()[e.default_text.size()] != '\0')
            return false;
    }
    return true;
}());

// Members left out of a row take ControlSpec's defaults; those given must follow its declaration
// order. Each parent's row stands before its children's. Tab orders count separately within each
// parent: inside the group the entries are 0 to 5, the tick boxes 6 to 9 and the results 10 and
// 11. Entries are stacked without gaps, 24 pixels apart (20, 44, up to 140), each label 4 pixels
// below its entry's top, so inserting one means moving what lies beneath.
const std::array controls{
    vcl::ControlSpec{.name = "Lbl_WebSite", .kind = Kind::Label, .parent = nullptr,
                     .left = 432, .top = 8, .width = 135, .height = 16,
                     .caption = KAVREL_WEBSITE_HOST, .on_click = "Lbl_WebSiteClick",
                     .font_colour = blue, .font_underline = false, .cursor = Cursor::HandPoint,
                     .hint = "Goto Website", .show_hint = true},
    vcl::ControlSpec{.name = "GrpBx_StepDown", .kind = Kind::GroupBox, .parent = nullptr,
                     .left = 424, .top = 32, .width = 145, .height = 337,
                     .caption = "  Parameters  ", .tab_order = 1},
    vcl::ControlSpec{.name = "Lbl_R1", .kind = Kind::Label, .parent = group,
                     .left = 16, .top = 24, .width = 51, .height = 16, .caption = "R1(ohm)"},
    vcl::ControlSpec{.name = "Lbl_R2", .kind = Kind::Label, .parent = group,
                     .left = 16, .top = 48, .width = 51, .height = 16, .caption = "R2(ohm)"},
    vcl::ControlSpec{.name = "Lbl_RA", .kind = Kind::Label, .parent = group,
                     .left = 16, .top = 72, .width = 53, .height = 16, .caption = "RA(ohm)"},
    vcl::ControlSpec{.name = "Lbl_RB", .kind = Kind::Label, .parent = group,
                     .left = 16, .top = 96, .width = 53, .height = 16, .caption = "RB(ohm)"},
    vcl::ControlSpec{.name = "Lbl_Vout", .kind = Kind::Label, .parent = group,
                     .left = 8, .top = 312, .width = 47, .height = 16, .caption = "Vout (V)"},
    vcl::ControlSpec{.name = "Lbl_RC", .kind = Kind::Label, .parent = group,
                     .left = 16, .top = 120, .width = 53, .height = 16, .caption = "RC(ohm)"},
    vcl::ControlSpec{.name = "Lbl_RD", .kind = Kind::Label, .parent = group,
                     .left = 16, .top = 144, .width = 54, .height = 16, .caption = "RD(ohm)"},
    vcl::ControlSpec{.name = "Bevel1", .kind = Kind::Bevel, .parent = group,
                     .left = 2, .top = 18, .width = 141, .height = 263, .align = Align::Top,
                     .bevel_style = Edge::Lowered},
    vcl::ControlSpec{.name = "Lbl_Radj", .kind = Kind::Label, .parent = group,
                     .left = 8, .top = 288, .width = 66, .height = 16, .caption = "Radj (ohm)"},
    vcl::ControlSpec{.name = "Edt_R1", .kind = Kind::Edit, .parent = group,
                     .left = 80, .top = 20, .width = 49, .height = 24,
                     .caption = default_text(Entry::R1), .tab_order = 0},
    vcl::ControlSpec{.name = "Edt_R2", .kind = Kind::Edit, .parent = group,
                     .left = 80, .top = 44, .width = 49, .height = 24,
                     .caption = default_text(Entry::R2), .tab_order = 1},
    vcl::ControlSpec{.name = "Edt_RA", .kind = Kind::Edit, .parent = group,
                     .left = 80, .top = 68, .width = 49, .height = 24,
                     .caption = default_text(Entry::RA),
                     .tab_order = 2, .on_change = "Edt_RAChange"},
    vcl::ControlSpec{.name = "Edt_RB", .kind = Kind::Edit, .parent = group,
                     .left = 80, .top = 92, .width = 49, .height = 24,
                     .caption = default_text(Entry::RB),
                     .tab_order = 3, .on_change = "Edt_RBChange"},
    vcl::ControlSpec{.name = "Stxt_Vout", .kind = Kind::StaticText, .parent = group,
                     .left = 80, .top = 310, .width = 57, .height = 20, .tab_order = 10,
                     .auto_size = false, .border = Edge::Sunken},
    vcl::ControlSpec{.name = "Edt_RC", .kind = Kind::Edit, .parent = group,
                     .left = 80, .top = 116, .width = 49, .height = 24,
                     .caption = default_text(Entry::RC),
                     .tab_order = 4, .on_change = "Edt_RCChange"},
    vcl::ControlSpec{.name = "Edt_RD", .kind = Kind::Edit, .parent = group,
                     .left = 80, .top = 140, .width = 49, .height = 24,
                     .caption = default_text(Entry::RD),
                     .tab_order = 5, .on_change = "Edt_RDChange"},
    vcl::ControlSpec{.name = "ChkBx_SWA", .kind = Kind::CheckBox, .parent = group,
                     .left = 16, .top = 176, .width = 97, .height = 20, .caption = "SA ON",
                     .tab_order = 6, .on_click = "ChkBx_SWAClick"},
    // SB..SD share SA's click handler on purpose: any switch recalculates the same way.
    vcl::ControlSpec{.name = "ChkBx_SWB", .kind = Kind::CheckBox, .parent = group,
                     .left = 16, .top = 200, .width = 97, .height = 20, .caption = "SB ON",
                     .tab_order = 7, .on_click = "ChkBx_SWAClick"},
    vcl::ControlSpec{.name = "ChkBx_SWC", .kind = Kind::CheckBox, .parent = group,
                     .left = 16, .top = 224, .width = 97, .height = 20, .caption = "SC ON",
                     .tab_order = 8, .on_click = "ChkBx_SWAClick"},
    vcl::ControlSpec{.name = "ChkBx_SWD", .kind = Kind::CheckBox, .parent = group,
                     .left = 16, .top = 248, .width = 97, .height = 20, .caption = "SD ON",
                     .tab_order = 9, .on_click = "ChkBx_SWAClick"},
    vcl::ControlSpec{.name = "Stxt_Radj", .kind = Kind::StaticText, .parent = group,
                     .left = 80, .top = 286, .width = 57, .height = 20, .tab_order = 11,
                     .auto_size = false, .border = Edge::Sunken},
    vcl::ControlSpec{.name = "Btn_Calc", .kind = Kind::Button, .parent = nullptr,
                     .left = 424, .top = 376, .width = 145, .height = 28, .caption = "Calculate",
                     .tab_order = 0, .on_click = "Btn_CalcClick"},
    vcl::ControlSpec{.name = "Pnl_Kavrel", .kind = Kind::Panel, .parent = nullptr,
                     .left = 8, .top = 8, .width = 404, .height = 398, .tab_order = 2,
                     .bevel_outer = Edge::Raised, .bevel_inner = Edge::Lowered},
    vcl::ControlSpec{.name = "Img_StepUp", .kind = Kind::Image, .parent = "Pnl_Kavrel",
                     .left = 2, .top = 2, .width = 400, .height = 394, .align = Align::Client,
                     .auto_size = true, .picture = &kavrel::schematic},
};

}  // namespace

// Gives a view of the static table, with its row count and without copying; it stays valid while
// the program runs.
std::span<const vcl::ControlSpec> controls_Kavrel()
{
    return controls;
}

}  // namespace kavrel::layout
