// The live window against its layout: every control's kind, parent, place, size and text;
// the window's frame, font and colour; the Tab chain; what the painted frames look like.

#include "formfixture.h"
#include "kavrel/version.h"
#include "resources/schematic.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QProxyStyle>
#include <QTest>
#include <QUrl>

class TestFormLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { testApplication(); }
    void cleanup() { QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void controls_data();
    void controls();
    void window();
    void startingState();
    void tabChain();
    void entrySelectsAllOnTabButNotOnClick();
    void paintedEdges_data();
    void paintedEdges();
};

void TestFormLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // a label keeps left and top, and sizes to its caption
    QTest::addColumn<QString>("caption");

    const QString form = QStringLiteral("Form_Kavrel");
    const QString group = QStringLiteral("GrpBx_StepDown");
    auto row = [](const char *name, const char *kind, const QString &parent, QRect geometry,
                  const char *caption) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << parent
                            << geometry << QString::fromLatin1(caption);
    };
    QTest::newRow("Lbl_WebSite") << "Lbl_WebSite" << "TLabel" << form << QRect(432, 8, 135, 16)
                                 << QUrl(QString::fromLatin1(kavrel::website_url)).host();
    row("GrpBx_StepDown", "TGroupBox", form, {424, 32, 145, 337}, "  Parameters  ");
    row("Lbl_R1", "TLabel", group, {16, 24, 51, 16}, "R1(ohm)");
    row("Lbl_R2", "TLabel", group, {16, 48, 51, 16}, "R2(ohm)");
    row("Lbl_RA", "TLabel", group, {16, 72, 53, 16}, "RA(ohm)");
    row("Lbl_RB", "TLabel", group, {16, 96, 53, 16}, "RB(ohm)");
    row("Lbl_Vout", "TLabel", group, {8, 312, 47, 16}, "Vout (V)");
    row("Lbl_RC", "TLabel", group, {16, 120, 53, 16}, "RC(ohm)");
    row("Lbl_RD", "TLabel", group, {16, 144, 54, 16}, "RD(ohm)");
    row("Bevel1", "TBevel", group, {2, 18, 141, 263}, "");
    row("Lbl_Radj", "TLabel", group, {8, 288, 66, 16}, "Radj (ohm)");
    row("Edt_R1", "TEdit", group, {80, 20, 49, 24}, "220");
    row("Edt_R2", "TEdit", group, {80, 44, 49, 24}, "2200");
    row("Edt_RA", "TEdit", group, {80, 68, 49, 24}, "10000");
    row("Edt_RB", "TEdit", group, {80, 92, 49, 24}, "10000");
    row("Stxt_Vout", "TStaticText", group, {80, 310, 57, 20}, "");
    row("Edt_RC", "TEdit", group, {80, 116, 49, 24}, "10000");
    row("Edt_RD", "TEdit", group, {80, 140, 49, 24}, "10000");
    row("ChkBx_SWA", "TCheckBox", group, {16, 176, 97, 20}, "SA ON");
    row("ChkBx_SWB", "TCheckBox", group, {16, 200, 97, 20}, "SB ON");
    row("ChkBx_SWC", "TCheckBox", group, {16, 224, 97, 20}, "SC ON");
    row("ChkBx_SWD", "TCheckBox", group, {16, 248, 97, 20}, "SD ON");
    row("Stxt_Radj", "TStaticText", group, {80, 286, 57, 20}, "");
    row("Btn_Calc", "TButton", form, {424, 376, 145, 28}, "Calculate");
    row("Pnl_Kavrel", "TPanel", form, {8, 8, 404, 398}, "");
    row("Img_StepUp", "TImage", QStringLiteral("Pnl_Kavrel"), {2, 2, 400, 394}, "");
}

namespace {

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

void TestFormLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    FormFixture form;
    QVERIFY(form.shownAndActive());
    auto *control = form->FindComponent<QWidget>(name.toStdString());
    QVERIFY(control);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(captionOf(control), caption);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (kind == QLatin1String("TLabel")) {
        const QFontMetrics metrics = control->fontMetrics();
        QCOMPARE(control->height(), 16);
        QCOMPARE(control->width(), metrics.horizontalAdvance(caption));
    } else {
        QCOMPARE(control->size(), geometry.size());
    }
    QVERIFY(control->isVisible());
}

void TestFormLayout::window()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    QCOMPARE(form->windowTitle(), QStringLiteral("Kavrel Application V1.1"));
    QCOMPARE(form->size(), QSize(578, 412));
    QCOMPARE(form->minimumSize(), QSize(578, 412));
    QCOMPARE(form->maximumSize(), QSize(578, 412));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->font().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(form->fontMetrics().height(), 16);
    QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(style && style->baseStyle());
    QCOMPARE(style->baseStyle()->name().toLower(), QStringLiteral("windows"));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = form->frameGeometry().size();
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
    const QImage shown = panel.copy(2, 2, 400, 394).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(shown, kavrel::schematic());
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
    for (QWidget *next : expected) {
        form.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (qsizetype i = expected.size() - 2; i >= 0; --i) {
        form.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected[i]);
    }
    for (QWidget *never : std::initializer_list<QWidget *>{
             form->GrpBx_StepDown, form->Pnl_Kavrel, form->Stxt_Radj, form->Stxt_Vout,
             form->Lbl_WebSite, form->Img_StepUp, form->Bevel1})
        QCOMPARE(never->focusPolicy(), Qt::NoFocus);
}

void TestFormLayout::entrySelectsAllOnTabButNotOnClick()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    form.key(Qt::Key_Tab);
    form.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->Edt_R2);
    QCOMPARE(form->Edt_R2->selectedText(), QStringLiteral("2200"));
    form.key(Qt::Key_Tab);
    QVERIFY(!form->Edt_R2->hasSelectedText());  // the selection goes with the focus
    QTest::mouseClick(form->Edt_RB, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
    QCOMPARE(QApplication::focusWidget(), form->Edt_RB);
    QVERIFY(!form->Edt_RB->hasSelectedText());
}

void TestFormLayout::paintedEdges_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("role");  // QPalette::ColorRole expected there

    // Group frame: shadow line on y 7 and x 0, highlight one pixel right of and below it.
    QTest::newRow("group frame top, shadow") << "GrpBx_StepDown" << QPoint(100, 7) << int(QPalette::Dark);
    QTest::newRow("group frame top, highlight") << "GrpBx_StepDown" << QPoint(100, 8) << int(QPalette::Light);
    QTest::newRow("group frame left, shadow") << "GrpBx_StepDown" << QPoint(0, 200) << int(QPalette::Dark);
    QTest::newRow("group frame left, highlight") << "GrpBx_StepDown" << QPoint(1, 200) << int(QPalette::Light);
    QTest::newRow("group frame bottom, highlight") << "GrpBx_StepDown" << QPoint(70, 336) << int(QPalette::Light);
    QTest::newRow("group frame bottom, shadow") << "GrpBx_StepDown" << QPoint(70, 335) << int(QPalette::Dark);
    QTest::newRow("caption gap interrupts the frame") << "GrpBx_StepDown" << QPoint(10, 7) << int(QPalette::Button);
    QTest::newRow("frame resumes after the caption") << "GrpBx_StepDown" << QPoint(130, 7) << int(QPalette::Dark);
    // The bevel's rule, in group coordinates.
    QTest::newRow("bevel rule, shadow") << "GrpBx_StepDown" << QPoint(70, 279) << int(QPalette::Dark);
    QTest::newRow("bevel rule, highlight") << "GrpBx_StepDown" << QPoint(70, 280) << int(QPalette::Light);
    QTest::newRow("above the bevel rule") << "GrpBx_StepDown" << QPoint(70, 278) << int(QPalette::Button);
    // Panel: raised outside, lowered inside.
    QTest::newRow("panel outer top-left") << "Pnl_Kavrel" << QPoint(0, 0) << int(QPalette::Light);
    QTest::newRow("panel outer bottom") << "Pnl_Kavrel" << QPoint(200, 397) << int(QPalette::Dark);
    QTest::newRow("panel inner top") << "Pnl_Kavrel" << QPoint(200, 1) << int(QPalette::Dark);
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
    const QImage picture = widget->grab().toImage();
    const QColor expected = widget->palette().color(QPalette::ColorRole(role));
    QCOMPARE(picture.pixelColor(at).name(), expected.name());
}

QTEST_MAIN(TestFormLayout)
#include "tst_form_layout.moc"
