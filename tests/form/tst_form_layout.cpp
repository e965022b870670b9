// The live window against its layout: every control's kind, parent, place, size and text;
// the window's frame, font and colour; the Tab chain; what the painted frames look like.

#include "formfixture.h"
#include "resources/schematic.h"
#include "ui/Unit_Kavrel_layout.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QProxyStyle>
#include <QTest>

#include <array>

// Each test builds a form of its own, and the data-driven ones build a new one for each row, so
// nothing done to one form reaches the next check.
class TestFormLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testApplication(); }  // the data functions need its fonts
    void init() { testApplication(); }
    // Waits until no window is left, so that a form still going away cannot disturb the focus in
    // the next test.
    void cleanup() { QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void controls_data();
    void controls();
    void readerRules_data();
    void readerRules();
    void window();
    void startingState();
    void tabChain();
    void entrySelectsAllOnTabButNotOnClick();
    void largestEntryShowsWhole();
    void paintedEdges_data();
    void paintedEdges();
};

namespace {

// controls() compares these names with metaObject()->className(), so each has to equal the C++
// class name exactly. The switch has no default, which lets the compiler warn when a kind is
// added. A value outside the enum gives an empty name and so a failing comparison.
const char *className(vcl::Kind kind)
{
    switch (kind) {
    case vcl::Kind::Label: return "TLabel";
    case vcl::Kind::GroupBox: return "TGroupBox";
    case vcl::Kind::Bevel: return "TBevel";
    case vcl::Kind::Edit: return "TEdit";
    case vcl::Kind::CheckBox: return "TCheckBox";
    case vcl::Kind::StaticText: return "TStaticText";
    case vcl::Kind::Button: return "TButton";
    case vcl::Kind::Panel: return "TPanel";
    case vcl::Kind::Image: return "TImage";
    }
    return "";
}

// The form's font made here, apart from the form, so that the expected widths do not come
// from the widgets under test.
QFontMetrics formFontMetrics()
{
    // Family and pixel size have to stay equal to those of the form, or the width expected for
    // Lbl_WebSite is wrong. A size in pixels does not depend on the screen's resolution.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(16);
    return QFontMetrics(font);
}

// Each cast asks for a Qt base class, so one branch can serve several controls, such as the button
// and the tick boxes through QAbstractButton. Any other widget gives an empty string, which equals
// the "" that controls_data() stores for a row without a caption.
QString captionOf(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(w))
        return group->title();
    return {};
}

}  // namespace

void TestFormLayout::controls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    // In the form's own font every control shows at its stored place and size, the labels'
    // widths included; only the web-site label's width follows the address it shows.
    for (const vcl::ControlSpec &row : kavrel::layout::controls_Kavrel()) {
        // Relative to the parent control, just as QWidget::geometry() reports it.
        QRect geometry(row.left, row.top, row.width, row.height);
        const QString caption = QString::fromLatin1(row.caption ? row.caption : "");
        if (qstrcmp(row.name, "Lbl_WebSite") == 0)
            geometry.setWidth(formFontMetrics().horizontalAdvance(caption));
        // The control's name becomes the row's tag, and controls() finds the control by that tag.
        // A row without a parent belongs to the form itself.
        QTest::newRow(row.name) << QString::fromLatin1(className(row.kind))
                                << QString::fromLatin1(row.parent ? row.parent : "Form_Kavrel")
                                << geometry << caption;
    }
}

void TestFormLayout::controls()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    FormFixture form;
    QVERIFY(form.shownAndActive());
    auto *control = form->FindComponent<QWidget>(QTest::currentDataTag());
    QVERIFY(control);
    // Asks for the exact class, so a derived class would fail; the next line likewise accepts
    // nothing but the direct parent.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(captionOf(control), caption);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());
}

// A layout of the test's own, stored at sizes the reader must not keep: auto-sized labels and
// entries, and controls aligned to a group's or a panel's inner area.
class RulesForm : public TForm {
public:
    // The layout is read in the constructor, so the controls exist before Show(). The span is just
    // a view of the caller's array.
    explicit RulesForm(std::span<const vcl::ControlSpec> controls)
    {
        const vcl::FormSpec layout{.name = "Form_Rules", .caption = "Rules", .left = 0, .top = 0,
                                   .client_width = 400, .client_height = 300,
                                   .font_family = "MS Sans Serif", .font_pixel_size = 16};
        LoadLayout(layout, controls);
    }
};

void TestFormLayout::readerRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("shown");
    using vcl::Kind;
    // Group at 10, 10, 150 x 200: inner area 2 in from each side, and below the caption line
    // (16) plus 2 at the top. Panels: 1 pixel in per bevel.
    QTest::newRow("auto-size label: caption's advance, the font's line")
        << "Lbl_Auto" << QRect(5, 6, 51, 16);
    // Stored as 10 x 10: auto-size replaces both, and the width follows the caption, 66 here
    // against 51 for the shorter one.
    QTest::newRow("auto-size label with a wider caption") << "Lbl_Wide" << QRect(5, 30, 66, 16);
    // The same caption would need 66 pixels, yet the stored 30 x 40 stays.
    QTest::newRow("label without auto-size keeps its stored size")
        << "Lbl_Fixed" << QRect(5, 60, 30, 40);
    // Stored 31 high and shown 24, while the width of 49 is kept.
    QTest::newRow("entry: its height follows the font") << "Edt_Auto" << QRect(200, 6, 49, 24);
    QTest::newRow("entry without auto-size keeps its height") << "Edt_Fixed" << QRect(200, 40, 49, 31);
    // The stored place 40, 40 and width 10 are dropped: the width becomes 150 - 2 * 2 = 146 and
    // the top 16 + 2 = 18. Just the height of 50 survives.
    QTest::newRow("aligned to the top of a group's inner area") << "Bvl_Top" << QRect(2, 18, 146, 50);
    // The place is kept, but as an auto-sized label it grows from 1 x 1 to fit its text.
    QTest::newRow("stored inside the group, not aligned") << "Lbl_InGroup" << QRect(7, 100, 53, 16);
    // 100 - 2 * 2 = 96 and 50 - 2 * 2 = 46; the stored 5 x 5 is dropped.
    QTest::newRow("filling a two-bevel panel's inner area") << "Img_Two" << QRect(2, 2, 96, 46);
    // A single bevel leaves 100 - 2 * 1 = 98 and 50 - 2 * 1 = 48.
    QTest::newRow("filling a one-bevel panel's inner area") << "Img_One" << QRect(1, 1, 98, 48);
}

void TestFormLayout::readerRules()
{
    QFETCH(QString, name);
    QFETCH(QRect, shown);
    using vcl::Align;
    using vcl::Edge;
    using vcl::Kind;
    // The whole layout is built again for each data row, although one control is checked. Each
    // parent stands before its children. Where a rule applies, the stored size differs from the
    // expected one, so a reader that merely copied it would fail.
    const std::array rows{
        vcl::ControlSpec{.name = "Lbl_Auto", .kind = Kind::Label, .parent = nullptr,
                         .left = 5, .top = 6, .width = 10, .height = 40, .caption = "R1(ohm)"},
        vcl::ControlSpec{.name = "Lbl_Wide", .kind = Kind::Label, .parent = nullptr,
                         .left = 5, .top = 30, .width = 10, .height = 10, .caption = "Radj (ohm)"},
        vcl::ControlSpec{.name = "Lbl_Fixed", .kind = Kind::Label, .parent = nullptr,
                         .left = 5, .top = 60, .width = 30, .height = 40, .caption = "Radj (ohm)",
                         .auto_size = false},
        vcl::ControlSpec{.name = "Edt_Auto", .kind = Kind::Edit, .parent = nullptr,
                         .left = 200, .top = 6, .width = 49, .height = 31, .caption = "1"},
        vcl::ControlSpec{.name = "Edt_Fixed", .kind = Kind::Edit, .parent = nullptr,
                         .left = 200, .top = 40, .width = 49, .height = 31, .caption = "1",
                         .auto_size = false},
        vcl::ControlSpec{.name = "Grp", .kind = Kind::GroupBox, .parent = nullptr,
                         .left = 10, .top = 110, .width = 150, .height = 180, .caption = "Group"},
        vcl::ControlSpec{.name = "Bvl_Top", .kind = Kind::Bevel, .parent = "Grp",
                         .left = 40, .top = 40, .width = 10, .height = 50, .align = Align::Top},
        vcl::ControlSpec{.name = "Lbl_InGroup", .kind = Kind::Label, .parent = "Grp",
                         .left = 7, .top = 100, .width = 1, .height = 1, .caption = "RA(ohm)"},
        vcl::ControlSpec{.name = "Pnl_Two", .kind = Kind::Panel, .parent = nullptr,
                         .left = 200, .top = 100, .width = 100, .height = 50,
                         .bevel_outer = Edge::Raised, .bevel_inner = Edge::Lowered},
        vcl::ControlSpec{.name = "Img_Two", .kind = Kind::Image, .parent = "Pnl_Two",
                         .left = 0, .top = 0, .width = 5, .height = 5, .align = Align::Client},
        vcl::ControlSpec{.name = "Pnl_One", .kind = Kind::Panel, .parent = nullptr,
                         .left = 200, .top = 200, .width = 100, .height = 50,
                         .bevel_outer = Edge::Raised, .bevel_inner = Edge::None},
        vcl::ControlSpec{.name = "Img_One", .kind = Kind::Image, .parent = "Pnl_One",
                         .left = 0, .top = 0, .width = 5, .height = 5, .align = Align::Client},
    };
    RulesForm form(rows);
    form.Show();
    // Exposure is enough here, since the geometry does not depend on the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *control = form.FindComponent<QWidget>(name.toStdString());
    QVERIFY(control);
    QCOMPARE(control->geometry(), shown);
}

void TestFormLayout::window()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    QCOMPARE(form->windowTitle(), QStringLiteral("Kavrel Application V1.1"));
    QCOMPARE(form->size(), QSize(578, 412));
    // Minimum and maximum equal to the size keep the user from resizing the window.
    QCOMPARE(form->minimumSize(), QSize(578, 412));
    QCOMPARE(form->maximumSize(), QSize(578, 412));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // QFontInfo tells which font is really in use; form->font() would repeat the requested name
    // even after a substitution.
    QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form->fontMetrics().height(), 16);
    QCOMPARE(form->fontMetrics().ascent(), 13);  // character height 13
    QVERIFY(form->font().styleStrategy() & QFont::NoAntialias);
    QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    // The application's style is a proxy, so the look is decided by the base style beneath it, and
    // that one has to be "windows".
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(style && style->baseStyle());
    QCOMPARE(style->baseStyle()->name().toLower(), QStringLiteral("windows"));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = form->frameGeometry().size();
    // Centred with the frame included: an outer width of 578 on a screen 800 wide gives (800 -
    // 578) / 2 = 111. On a screen smaller than the window the difference is negative, and the
    // corner is held at 0.
    QCOMPARE(form->frameGeometry().topLeft(),
             QPoint(std::max(0, (screen.width() - outer.width()) / 2),
                    std::max(0, (screen.height() - outer.height()) / 2)));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Kavrel Application"));
}

void TestFormLayout::startingState()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    QCOMPARE(QApplication::focusWidget(), form->Btn_Calc);
    for (TCheckBox *box : {form->ChkBx_SWA, form->ChkBx_SWB, form->ChkBx_SWC, form->ChkBx_SWD}) {
        QVERIFY(!box->Checked());
        QVERIFY(!box->isTristate());
    }
    QCOMPARE(form->Stxt_Radj->Caption(), QString());
    QCOMPARE(form->Stxt_Vout->Caption(), QString());
    QCOMPARE(form->Img_StepUp->Picture().size(), QSize(400, 394));

    // The schematic fills the panel's inner area at 2, 2, neither scaled nor cropped.
    const QImage panel = form->Pnl_Kavrel->grab().toImage();
    // grab() paints the picture inside the panel too. The copy is converted because image equality
    // includes the format.
    const QImage shown = panel.copy(2, 2, 400, 394).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(shown, kavrel::schematic());
    // Return in an entry or on a tick box must not press the button, as it would if the button
    // were a default one.
    QVERIFY(!form->Btn_Calc->isDefault());
    QVERIFY(!form->Btn_Calc->autoDefault());
}

void TestFormLayout::tabChain()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    const QList<QWidget *> expected{form->Edt_R1,    form->Edt_R2,    form->Edt_RA,
                                    form->Edt_RB,    form->Edt_RC,    form->Edt_RD,
                                    form->ChkBx_SWA, form->ChkBx_SWB, form->ChkBx_SWC,
                                    form->ChkBx_SWD, form->Btn_Calc};
    // The focus starts on Btn_Calc, the end of the chain, so the first Tab wraps round to Edt_R1
    // and the eleventh comes back to the button.
    for (QWidget *next : expected) {
        form.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The focus is on the last item, so going back starts one before it: 11 items give index 9,
    // ChkBx_SWD. The index has to be signed, or i >= 0 would never become false.
    for (qsizetype i = expected.size() - 2; i >= 0; --i) {
        // Qt delivers Shift+Tab as Key_Backtab with Shift held.
        form.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected[i]);
    }
    // NoFocus keeps out both Tab and the mouse, so a click on these leaves the focus where it was.
    for (QWidget *never : std::initializer_list<QWidget *>{
             form->GrpBx_StepDown, form->Pnl_Kavrel, form->Stxt_Radj, form->Stxt_Vout,
             form->Lbl_WebSite, form->Img_StepUp, form->Bevel1})
        QCOMPARE(never->focusPolicy(), Qt::NoFocus);
}

void TestFormLayout::entrySelectsAllOnTabButNotOnClick()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    // From Btn_Calc the first Tab reaches R1 and the second R2.
    form.key(Qt::Key_Tab);
    form.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->Edt_R2);
    QCOMPARE(form->Edt_R2->selectedText(), QStringLiteral("2200"));
    form.key(Qt::Key_Tab);
    QVERIFY(!form->Edt_R2->hasSelectedText());  // the selection goes with the focus
    // Clicks further into the entry than click() does. A click has to place the caret and select
    // nothing, unlike arrival by Tab.
    QTest::mouseClick(form->Edt_RB, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
    QCOMPARE(QApplication::focusWidget(), form->Edt_RB);
    QVERIFY(!form->Edt_RB->hasSelectedText());
}

// Columns of the picture that hold any pixel other than the background.
static QList<int> inkColumns(const QImage &picture, const QRect &area, QRgb background)
{
    QList<int> columns;
    // right() and bottom() of a QRect are the last pixels inside it, hence <=.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (picture.pixel(x, y) != background) {
                // One differing pixel is enough, and the break keeps a column from being listed
                // twice. Going from left to right leaves the list sorted, so first() and last()
                // are its outer ends.
                columns << x;
                break;
            }
    return columns;
}

void TestFormLayout::largestEntryShowsWhole()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    form.retype(form->Edt_R2, QStringLiteral("100000"));
    form.key(Qt::Key_Tab);  // the focus leaves; the entry must not stay scrolled
    TEdit *entry = form->Edt_R2;
    // RGB32 pixels read as opaque, so they can be compared directly with the opaque base colour.
    const QImage shown = entry->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb white = entry->palette().color(QPalette::Base).rgb();
    // Leaves out the 2-pixel edge, whose shades would otherwise count as ink.
    const QList<int> ink = inkColumns(shown, entry->rect().adjusted(2, 2, -2, -2), white);

    // The same text drawn on its own in the same font: every column of it must be there.
    QImage alone(100, entry->height(), QImage::Format_RGB32);
    alone.fill(white);
    QPainter painter(&alone);
    painter.setFont(entry->font());
    painter.setPen(Qt::black);
    // Starting at x 10 on an image 100 wide leaves the six digits room on both sides; 16 is the
    // baseline, not the top.
    painter.drawText(10, 16, QStringLiteral("100000"));
    painter.end();
    const QList<int> whole = inkColumns(alone, alone.rect(), white);
    QVERIFY(!whole.isEmpty());
    // A digit cut off or scrolled away lowers the count. The text starts at different places in
    // the two pictures, so the number of columns and their span are compared, not the positions.
    // This check comes before ink.first() and ink.last() because it also rules out an empty list.
    QCOMPARE(ink.size(), whole.size());
    QCOMPARE(ink.last() - ink.first(), whole.last() - whole.first());
    // Not scrolled: a clear column between the 3-D edge and the first and last digit.
    QVERIFY2(ink.first() >= 3, qPrintable(QString::number(ink.first())));
    // In an entry 49 wide the last digit may reach column 45: column 46 stays clear, and 47 and 48
    // are the edge.
    QVERIFY2(ink.last() <= entry->width() - 4, qPrintable(QString::number(ink.last())));
}

void TestFormLayout::paintedEdges_data()
{
    // Each row names a widget, a point in that widget's own coordinates and the palette role
    // expected there. Naming roles instead of fixed colours lets the rows follow the palette. They
    // travel as int and are cast back in paintedEdges().
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("role");  // QPalette::ColorRole expected there

    // Group frame: shadow line on y 7 and x 0, highlight one pixel right of and below it.
    QTest::newRow("group frame top, shadow") << "GrpBx_StepDown" << QPoint(100, 7) << int(QPalette::Dark);
    QTest::newRow("group frame top, highlight") << "GrpBx_StepDown" << QPoint(100, 8) << int(QPalette::Light);
    QTest::newRow("group frame left, shadow") << "GrpBx_StepDown" << QPoint(0, 200) << int(QPalette::Dark);
    QTest::newRow("group frame left, highlight") << "GrpBx_StepDown" << QPoint(1, 200) << int(QPalette::Light);
    // The same order as at the top: the shadow in row 335 and the highlight just below it in row
    // 336.
    QTest::newRow("group frame bottom, highlight") << "GrpBx_StepDown" << QPoint(70, 336) << int(QPalette::Light);
    QTest::newRow("group frame bottom, shadow") << "GrpBx_StepDown" << QPoint(70, 335) << int(QPalette::Dark);
    // At x 10 the caption interrupts the line and the background shows; x 130 is already past its
    // end.
    QTest::newRow("caption gap interrupts the frame") << "GrpBx_StepDown" << QPoint(10, 7) << int(QPalette::Button);
    QTest::newRow("frame resumes after the caption") << "GrpBx_StepDown" << QPoint(130, 7) << int(QPalette::Dark);
    // The bevel's rule, in group coordinates.
    QTest::newRow("bevel rule, shadow") << "GrpBx_StepDown" << QPoint(70, 279) << int(QPalette::Dark);
    QTest::newRow("bevel rule, highlight") << "GrpBx_StepDown" << QPoint(70, 280) << int(QPalette::Light);
    // The rule is two rows high, 279 and 280, so the row above has to be plain background.
    QTest::newRow("above the bevel rule") << "GrpBx_StepDown" << QPoint(70, 278) << int(QPalette::Button);
    // Panel: raised outside, lowered inside.
    QTest::newRow("panel outer top-left") << "Pnl_Kavrel" << QPoint(0, 0) << int(QPalette::Light);
    // The panel is 2 + 394 + 2 = 398 high, so row 397 is its last; a raised edge is light at the
    // top and dark at the bottom.
    QTest::newRow("panel outer bottom") << "Pnl_Kavrel" << QPoint(200, 397) << int(QPalette::Dark);
    QTest::newRow("panel inner top") << "Pnl_Kavrel" << QPoint(200, 1) << int(QPalette::Dark);
    // Column 402 is one in from the last of 2 + 400 + 2 = 404 columns. The lowered edge reverses
    // the shades: dark at the top, light on the right.
    QTest::newRow("panel inner right") << "Pnl_Kavrel" << QPoint(402, 200) << int(QPalette::Light);
    // Result field: thin sunken edge.
    QTest::newRow("result edge top") << "Stxt_Radj" << QPoint(20, 0) << int(QPalette::Dark);
    QTest::newRow("result edge bottom") << "Stxt_Radj" << QPoint(20, 19) << int(QPalette::Light);
    QTest::newRow("result face") << "Stxt_Radj" << QPoint(50, 10) << int(QPalette::Button);
}

void TestFormLayout::paintedEdges()
{
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(int, role);
    FormFixture form;
    QVERIFY(form.shownAndActive());
    auto *widget = form->FindComponent<QWidget>(control.toStdString());
    // grab() paints child widgets as well, which is why the bevel's rule can be looked up in the
    // group's picture.
    const QImage picture = widget->grab().toImage();
    const QColor expected = widget->palette().color(QPalette::ColorRole(role));
    // name() gives #rrggbb, which leaves out alpha and the way QColor stores the value, so just
    // the visible colour is compared.
    QCOMPARE(picture.pixelColor(at).name(), expected.name());
}

QTEST_MAIN(TestFormLayout)
#include "tst_form_layout.moc"
