// The class-library layer on its own terms: exceptions never cross the event loop, the
// web-site label's click and hint, result fields that never cut a caption off, and what
// assistive tools are told.

#include "execclosehelper.h"
#include "formfixture.h"
#include "kavrel/version.h"
#include "vcl/dispatch.h"
#include "vcl/eabort.h"
#include "vcl/tapplication.h"
#include "vcl/tmessageform.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QStyleOptionButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <memory>

// QDesktopServices finds the handler by the slot's name, given as a string, so "open" must remain
// a slot that takes one QUrl. Renaming it breaks the registration at run time, not at compile
// time.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Runs a function on each event of one type that an object gets, before the object itself.
class EventWatcher : public QObject {
public:
    // The watcher has to live as long as the watching is needed, since Qt drops an event filter
    // when the filter object is destroyed. Whatever the function captures by reference must
    // outlive the watcher too.
    EventWatcher(QObject &watched, QEvent::Type type, std::function<void()> seen)
        : type_(type), seen_(std::move(seen))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_)
            seen_();
        // False lets the event go on to the object, so watching does not change what the object
        // does.
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

class FailingForm : public TForm {
public:
    // The constructor merely installs the handler and finishes normally. The exception comes
    // later, when the handler is called on a complete form, unlike a form whose constructor
    // throws.
    FailingForm() { OnCreate = [](TObject *) { throw Exception("cannot create"); }; }
};

// A form of the layer's own, sizeable so that the user can change its frame, with one
// published method "Clicked".
class SmallForm : public TForm {
public:
    explicit SmallForm(std::span<const vcl::ControlSpec> controls = {},
                       const char *on_create = nullptr)
    {
        const vcl::FormSpec layout{.name = "Form_Small", .caption = "Small", .left = 0, .top = 0,
                                 .client_width = 200, .client_height = 100,
                                 .centred = true, .sizeable = true,
                                 .font_family = "MS Sans Serif", .font_pixel_size = 16,
                                 .on_create = on_create};
        // Called from this constructor's body, where the object already counts as a SmallForm, so
        // a virtual call to MethodAddress reaches the override below. From the constructor of
        // TForm it would reach the base version.
        LoadLayout(layout, controls);
    }

protected:
    TNotifyEvent MethodAddress(std::string_view name) override
    {
        // This is the one name the class adds. Any other goes to the base class, and a layout that
        // names a method neither of them knows is refused with std::logic_error, as
        // misboundLayoutIsRefused checks.
        if (name == "Clicked")
            return [](TObject *) {};
        return TForm::MethodAddress(name);
    }
};

// Lets a whole ControlSpec be a column of test data, which QTest stores and fetches by its
// registered type.
Q_DECLARE_METATYPE(vcl::ControlSpec)

class TestVcl : public QObject {
    Q_OBJECT
private slots:
    void init() { testApplication(); }

    void handlerExceptionIsShown_data();
    void handlerExceptionIsShown();
    void silentAbortShowsNothing();
    void realExceptionBox();
    void exceptionInOnCreateIsShownAndCreationGoesOn();
    void laterRunsOnTheLoopUnderTheGuard();
    void centredOnceThenLeftWhereTheUserPutsIt();
    void misboundLayoutIsRefused_data();
    void misboundLayoutIsRefused();
    void webSiteLabel();
    void webSiteClick_data();
    void webSiteClick();
    void webSiteHint();
    void oneFontEverywhere();
    void tickBoxAndEntryShareOneBorder_data();
    void tickBoxAndEntryShareOneBorder();
    void selectionIsWhiteOnDarkBlue();
    void entryTakesAPasteOfAnyLength();
    void resultFieldShowsTheWholeCaption_data();
    void resultFieldShowsTheWholeCaption();
    void accessibleNames();
    void resultFieldTellsItsValue_data();
    void resultFieldTellsItsValue();
    void webSiteLabelIsALink();
};

// The rule these rows pin down: a full stop is added when the last character sorts after '.', and
// an empty message stays empty. In character codes '!' is 33, ')' 41, '.' 46, '/' 47 and '2' 50,
// so "Stop!" is kept while "a/b/" and "Error 42" gain a full stop.
void TestVcl::handlerExceptionIsShown_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in a letter: full stop added") << "Out of memory" << "Out of memory.";
    QTest::newRow("ends in a digit: full stop added") << "Error 42" << "Error 42.";
    QTest::newRow("ends in a full stop: kept") << "Done." << "Done.";
    QTest::newRow("ends in '!' which sorts before '.': kept") << "Stop!" << "Stop!";
    QTest::newRow("ends in ')' which sorts before '.': kept") << "bad (x)" << "bad (x)";
    QTest::newRow("ends in '/' which sorts after '.': added") << "a/b/" << "a/b/.";
    QTest::newRow("empty") << "" << "";
}

void TestVcl::handlerExceptionIsShown()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    // The handler holds message by reference and stays attached, so the second click below throws
    // the same text again.
    form->Btn_Calc->OnClick = [&](TObject *) { throw Exception(message.toStdString()); };
    form.click(form->Btn_Calc);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.messages.first().kind, vcl::MessageKind::Error);
    QCOMPARE(log.messages.first().text, shown);
    QCOMPARE(log.messages.first().caption, QStringLiteral("Kavrel Application"));
    // The program goes on: the next click runs the handler again.
    form.click(form->Btn_Calc);
    QCOMPARE(log.count(), 2);
}

void TestVcl::silentAbortShowsNothing()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    int runs = 0;
    // The counter proves that the handler ran. Without it, an empty log could just as well mean
    // that the click never arrived.
    form->ChkBx_SWB->OnClick = [&](TObject *) { ++runs; Abort(); };
    form.click(form->ChkBx_SWB);
    form->Edt_RC->OnChange = [](TObject *) { throw 42; };  // not even a std::exception
    form.click(form->Edt_RC);
    form.type(QStringLiteral("1"));
    QCOMPARE(runs, 1);
    // Both handlers have thrown by now, and the single message belongs to the 42 from the entry:
    // the Abort from the tick box left nothing in the log.
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.messages.first().text, QStringLiteral("Unknown exception."));
}

void TestVcl::realExceptionBox()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    // No MessageLog is set up here, so the exception leads to a real modal box.
    form->Btn_Calc->OnClick = [](TObject *) { throw Exception("Access violation"); };
    ExecCloseHelper helper;
    // Must be started before the click, because the click does not return until the box has been
    // closed.
    helper.start(Qt::Key_Return);
    form.click(form->Btn_Calc);
    QVERIFY(helper.done());
    QCOMPARE(helper.icon, QMessageBox::Critical);
    QCOMPARE(helper.text, QStringLiteral("Access violation."));
    QCOMPARE(helper.caption, QStringLiteral("Kavrel Application"));
    QCOMPARE(helper.buttons, 1);
    QTRY_VERIFY(form->isActiveWindow());
}

void TestVcl::exceptionInOnCreateIsShownAndCreationGoesOn()
{
    MessageLog log;
    FailingForm *created = nullptr;
    Application->CreateForm(created);
    // The exception came from OnCreate after construction, so the caller still gets its form. When
    // the constructor itself throws, the pointer ends up null instead.
    QVERIFY(created);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.messages.first().text, QStringLiteral("cannot create."));
}

void TestVcl::laterRunsOnTheLoopUnderTheGuard()
{
    MessageLog log;
    QStringList ran;
    auto context = std::make_unique<QObject>();
    // Both functions share one context and are queued in this order. The first one throws, so the
    // second also shows that one failing function does not take the rest of the queue with it.
    vcl::Later(context.get(), [&] { ran << "first"; throw Exception("Out of memory"); });
    vcl::Later(context.get(), [&] { ran << "second"; });
    auto gone = std::make_unique<QObject>();
    vcl::Later(gone.get(), [&] { ran << "after its context"; });
    // Destroying the context before the loop has run cancels its function: "after its context"
    // must never reach the list.
    gone.reset();
    QVERIFY(ran.isEmpty());  // nothing before the loop gets to it
    // Delivers what is queued, here and now, without starting a loop. An exception that got past
    // the guard would come out of this call and fail the test.
    QCoreApplication::sendPostedEvents();
    // In order; the exception is shown and does not reach the loop, which goes on.
    QCOMPARE(ran, (QStringList{"first", "second"}));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.messages.first().kind, vcl::MessageKind::Error);
    QCOMPARE(log.messages.first().text, QStringLiteral("Out of memory."));
}

void TestVcl::centredOnceThenLeftWhereTheUserPutsIt()
{
    SmallForm form;
    // Where the native window is when the form is first shown: where it was created, which is
    // the one position some compositors take.
    QPoint created{-1, -1};
    // The filter sees the Show event before the form handles it, so it records the position the
    // native window was created with, ahead of any correction. The (-1, -1) marker keeps a later
    // Show from overwriting that first reading.
    EventWatcher watcher(form, QEvent::Show, [&] {
        if (created == QPoint(-1, -1) && form.windowHandle())
            created = form.windowHandle()->framePosition();
    });
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = form.frameGeometry().size();
    // The frame, with title bar and borders, is what gets centred: a frame 210 wide on a screen
    // 1000 wide starts at 395. Centring by client size alone is off by half of what the frame
    // adds. With 4 extra across and 12 down that is 2 + 6 = 8, the most the check on the created
    // position allows.
    const QPoint centre((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    QCOMPARE(form.frameGeometry().topLeft(), centre);
    // Before the window existed its frame was not known, only its client size: close by.
    QVERIFY2((created - centre).manhattanLength() <= 8,
             qPrintable(QStringLiteral("created at %1, %2").arg(created.x()).arg(created.y())));
    // The user drags the window aside and then makes it larger: it stays where it was put.
    form.move(10, 20);
    QTRY_COMPARE(form.pos(), QPoint(10, 20));
    // A new size is what would tempt the form to centre itself again, so the position is checked
    // once more after it.
    form.resize(300, 150);
    QTRY_COMPARE(form.size(), QSize(300, 150));
    // Gives a move that is still queued the chance to happen before the position is read;
    // otherwise a late re-centring would go unnoticed.
    QCoreApplication::processEvents();
    QCOMPARE(form.pos(), QPoint(10, 20));
}

void TestVcl::misboundLayoutIsRefused_data()
{
    QTest::addColumn<vcl::ControlSpec>("control");
    QTest::addColumn<QString>("onCreate");
    QTest::addColumn<bool>("accepted");
    auto button = [](const char *on_click) {
        return vcl::ControlSpec{.name = "Btn", .kind = vcl::Kind::Button, .parent = nullptr,
                                .left = 0, .top = 0, .width = 50, .height = 20,
                                .on_click = on_click};
    };
    QTest::newRow("click bound to a published method") << button("Clicked") << QString() << true;
    QTest::newRow("click bound to a misspelt method") << button("Clikced") << QString() << false;
    // The button has no handler in this row, so the refusal can come from nothing but the form's
    // own OnCreate name.
    QTest::newRow("OnCreate bound to a misspelt method") << button(nullptr) << "Created" << false;
    // "Clicked" is a method that SmallForm does publish. The refusal here and in the next row is
    // therefore about the event, which that kind of control lacks, and not about the name.
    QTest::newRow("change event on a button, which has none")
        << vcl::ControlSpec{.name = "Btn", .kind = vcl::Kind::Button, .parent = nullptr,
                            .left = 0, .top = 0, .width = 50, .height = 20,
                            .on_change = "Clicked"}
        << QString() << false;
    QTest::newRow("click on a panel, which has none")
        << vcl::ControlSpec{.name = "Pnl", .kind = vcl::Kind::Panel, .parent = nullptr,
                            .left = 0, .top = 0, .width = 50, .height = 20,
                            .on_click = "Clicked"}
        << QString() << false;
}

void TestVcl::misboundLayoutIsRefused()
{
    QFETCH(vcl::ControlSpec, control);
    QFETCH(QString, onCreate);
    QFETCH(bool, accepted);
    // The layout takes a plain char pointer, so the bytes need an owner that lives until the form
    // has been built.
    const QByteArray created = onCreate.toLatin1();
    const std::array controls{control};
    // An empty column is turned into a null pointer, which is SmallForm's own default for a form
    // without an OnCreate handler. Passing an empty string would be a name to look up.
    auto build = [&] { SmallForm form(controls, onCreate.isEmpty() ? nullptr : created.constData()); };
    // The accepted row needs no check of its own, because an exception escaping from build() fails
    // the test.
    if (accepted)
        build();
    else
        QVERIFY_THROWS_EXCEPTION(std::logic_error, build());
}

void TestVcl::webSiteLabel()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    TLabel *label = form->Lbl_WebSite;
    // The caption is the host part of the URL, without scheme or path. Changing the URL's host in
    // version.h without changing the label makes this fail.
    QCOMPARE(label->Caption(), QUrl(QString::fromLatin1(kavrel::website_url)).host());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(!label->font().underline());
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label->toolTip(), QStringLiteral("Goto Website"));
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    // The accessibility test below intercepts this scheme alone, so it relies on the URL being
    // https.
    QVERIFY(QUrl(QString::fromLatin1(kavrel::website_url)).scheme() == QLatin1String("https"));
}

void TestVcl::webSiteClick_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releaseOutside");
    QTest::addColumn<int>("requests");
    QTest::newRow("left press and release over it") << int(Qt::LeftButton) << false << 1;
    QTest::newRow("released elsewhere") << int(Qt::LeftButton) << true << 0;
    QTest::newRow("right button") << int(Qt::RightButton) << false << 0;
}

void TestVcl::webSiteClick()
{
    QFETCH(int, button);
    QFETCH(bool, releaseOutside);
    QFETCH(int, requests);
    FormFixture form;
    QVERIFY(form.shownAndActive());
    UrlCatcher catcher;
    // Both schemes are intercepted, so whichever of the two the label asks for, the request lands
    // in the catcher and no browser opens.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    TLabel *label = form->Lbl_WebSite;
    const auto b = Qt::MouseButton(button);
    QTest::mousePress(label, b, Qt::NoModifier, QPoint(5, 5));
    // The outside point lies 20 pixels below the label's bottom edge. The release is still sent to
    // the label, as Qt does for the widget that took the press, so the label itself has to notice
    // that the pointer has left it.
    QTest::mouseRelease(label, b, Qt::NoModifier,
                        releaseOutside ? QPoint(5, label->height() + 20) : QPoint(6, 6));
    // Removed ahead of the checks, because a failing QCOMPARE returns from the function at once
    // and would skip these lines.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // The count is compared before first() is called, which must not be used on an empty list.
    QCOMPARE(int(catcher.opened.size()), requests);
    if (requests)
        QCOMPARE(catcher.opened.first(), QUrl(QString::fromLatin1(kavrel::website_url)));
}

void TestVcl::webSiteHint()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    TLabel *label = form->Lbl_WebSite;
    // The timing as configured: waited for by the style, shown for as long as the label says.
    QCOMPARE(label->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, label), 500);
    QCOMPARE(label->style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay, nullptr, label), 0);
    // In milliseconds, like the two delays above: the hint comes after half a second and stays for
    // two and a half.
    QCOMPARE(label->toolTipDuration(), 2500);

    QTest::mouseMove(label, QPoint(10, 8));
    // The limit is ten times the wake-up delay, which leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    QCOMPARE(QToolTip::text(), QStringLiteral("Goto Website"));
    // QToolTip offers no way to reach its window, and the class behind it is private to Qt, so the
    // window is looked up by class name among the visible top-level widgets.
    QWidget *hint = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            hint = w;
    QVERIFY(hint);
    QCOMPARE(QFontInfo(hint->font()).family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(hint->font().pixelSize(), 16);
    // Pale yellow, whatever the desktop's theme says.
    const QImage shown = hint->grab().toImage();
    // The sampled point is the third column from the right at half height, meant to fall on
    // background, clear of both the border and the text.
    QCOMPARE(shown.pixelColor(shown.width() - 3, shown.height() / 2).name(), QStringLiteral("#ffffe1"));
}

void TestVcl::oneFontEverywhere()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    // QFontInfo tells which font is really in use, while QFont would just repeat the request. The
    // height is checked as well, since the right family at a wrong size would otherwise pass.
    auto isFormFont = [](const QFont &font) {
        return QFontInfo(font).family() == QLatin1String("MS Sans Serif") &&
               QFontMetrics(font).height() == 16;
    };
    QVERIFY(isFormFont(form->font()));
    // Qt hands the menu over to the caller, who has to delete it.
    std::unique_ptr<QMenu> menu(form->Edt_R1->createStandardContextMenu());
    QVERIFY(isFormFont(menu->font()));
    // The box is built but never shown, so nothing blocks here. Its text label is found by the
    // object name that QMessageBox gives it.
    TMessageForm box(QMessageBox::Critical, QStringLiteral("Kavrel Application"),
                     QStringLiteral("Invalid Paramater !"));
    auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(text);
    QVERIFY(isFormFont(text->font()));
    QVERIFY(isFormFont(box.button(QMessageBox::Ok)->font()));
}

void TestVcl::tickBoxAndEntryShareOneBorder_data()
{
    // Negative offsets count back from the far edge, so -1 is the last row or column and -2 the
    // one before it. The 6 is the middle of a 13 pixel square (0 to 12), well away from the
    // corners, where two edges meet.
    QTest::addColumn<QPoint>("fromTopLeft");    // inside the tick box's square
    QTest::addColumn<QString>("colour");
    QTest::newRow("outer top: a grey shadow") << QPoint(6, 0) << "#808080";
    QTest::newRow("inner top: the dark shadow") << QPoint(6, 1) << "#404040";
    QTest::newRow("inner bottom: the face") << QPoint(6, -2) << "#d4d0c8";
    QTest::newRow("outer bottom: white") << QPoint(6, -1) << "#ffffff";
    QTest::newRow("inner left") << QPoint(1, 6) << "#404040";
    QTest::newRow("inner right") << QPoint(-2, 6) << "#d4d0c8";
}

void TestVcl::tickBoxAndEntryShareOneBorder()
{
    QFETCH(QPoint, fromTopLeft);
    QFETCH(QString, colour);
    FormFixture form;
    QVERIFY(form.shownAndActive());
    TCheckBox *box = form->ChkBx_SWA;
    QStyleOptionButton option;
    // Copies the box's rectangle and state into the option, from which the style works out where
    // the square lies within the control.
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QCOMPARE(square.size(), QSize(13, 13));
    // Turns such an offset into a point. QRect::right() is the last column inside, hence the + 1:
    // in a square covering columns 0 to 12, an x of -2 gives 12 + 1 - 2 = 11.
    auto at = [](const QRect &r, QPoint p) {
        return QPoint(p.x() < 0 ? r.right() + 1 + p.x() : r.left() + p.x(),
                      p.y() < 0 ? r.bottom() + 1 + p.y() : r.top() + p.y());
    };
    const QImage tick = box->grab().toImage();
    QCOMPARE(tick.pixelColor(at(square, fromTopLeft)).name(), colour);
    const QImage entry = form->Edt_RA->grab().toImage();
    // The same offset is applied to the entry's whole rectangle, so one expected colour holds for
    // both controls.
    QCOMPARE(entry.pixelColor(at(form->Edt_RA->rect(), fromTopLeft)).name(), colour);
}

void TestVcl::selectionIsWhiteOnDarkBlue()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    form.key(Qt::Key_Tab);  // into R1, which selects "220"
    QCOMPARE(form->Edt_R1->selectedText(), QStringLiteral("220"));
    const QImage shown = form->Edt_R1->grab().toImage();
    QSet<QString> colours;
    // The scan runs along one row through the digits, and the set must come out as exactly these
    // two colours. Letters with smoothed edges would add shades in between and fail.
    for (int x = 4; x < 20; ++x)
        colours << shown.pixelColor(x, 12).name();
    QCOMPARE(colours, (QSet<QString>{QStringLiteral("#000080"), QStringLiteral("#ffffff")}));
}

void TestVcl::entryTakesAPasteOfAnyLength()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    // That makes 2 + 40000 + 3 = 40005 characters, more than the 32767 a QLineEdit accepts unless
    // its limit is raised.
    const QString text = QStringLiteral("10") + QString(40000, u' ') + QStringLiteral("ohm");
    QApplication::clipboard()->setText(text);
    form->Edt_R1->setFocus(Qt::TabFocusReason);  // selects the whole text, so the paste replaces it
    QTest::keyClick(form->Edt_R1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->Edt_R1->Text(), text);
}

// The box around every pixel within area that is not the background.
static QRect inkIn(const QImage &painted, const QRect &area, QColor background)
{
    // Starts as a null rectangle, which uniting with the first pixel replaces. Ink at (3, 5) and
    // (7, 4) gives left 3, top 4, width 5 and height 2; with no ink at all the result is empty.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (painted.pixel(x, y) != background.rgb())
                ink |= QRect(x, y, 1, 1);
    return ink;
}

void TestVcl::resultFieldShowsTheWholeCaption_data()
{
    // The flag says whether the caption is wider than the space for it and so has to be squeezed.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("condensed");
    QTest::newRow("default Radj fits") << "2200.00" << false;
    QTest::newRow("smallest Radj fits") << "0.20" << false;
    QTest::newRow("largest Radj, wider than the field") << "100000.00" << true;
    QTest::newRow("largest Vout, wider than the field") << "125001.25" << true;
}

void TestVcl::resultFieldShowsTheWholeCaption()
{
    QFETCH(QString, caption);
    QFETCH(bool, condensed);
    FormFixture form;
    QVERIFY(form.shownAndActive());
    TStaticText *field = form->Stxt_Radj;
    field->SetCaption(caption);
    const QRect area = field->CaptionArea();
    // Checks the row before the painting: if a change of font or field size made a "wider" caption
    // fit, the rest of the case would prove nothing about squeezing.
    QCOMPARE(field->fontMetrics().horizontalAdvance(caption) > area.width(), condensed);

    // What a plain label with the same edge, font and alignment paints: the caption at its
    // natural width, cut off at the edge when it is too wide.
    QLabel plain(caption, field->parentWidget());
    // With the same geometry both pictures have the same size and origin, so they can be compared
    // pixel by pixel. The label is never shown; grab() paints a hidden widget as well.
    plain.setGeometry(field->geometry());
    plain.setFrameStyle(field->frameStyle());
    plain.setLineWidth(field->lineWidth());
    plain.setAlignment(field->alignment());
    const QImage painted = field->grab().toImage();
    const QImage natural = plain.grab().toImage();

    // Leaves out the frame, whose lines differ from the face colour and would otherwise be counted
    // as ink.
    const QRect inner = field->contentsRect();
    const QColor face = field->palette().color(field->backgroundRole());
    const QRect ink = inkIn(painted, inner, face);
    const QRect naturalInk = inkIn(natural, inner, face);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(area.contains(ink), "the caption stays inside the edge, after the left gap");
    QVERIFY(qAbs(ink.left() - naturalInk.left()) <= 1);  // left-aligned where it always stood
    QCOMPARE(ink.top(), naturalInk.top());    // condensed on x only
    QCOMPARE(ink.bottom(), naturalInk.bottom());
    if (!condensed) {
        // A caption that fits must come out exactly as the plain label paints it, with no scaling
        // at all.
        QCOMPARE(painted, natural);
        return;
    }
    // The plain label does run into the edge (a bitmap glyph may end in a blank column).
    QVERIFY(naturalInk.right() >= inner.right() - 1);
    // The squeezed caption has to stop short of the last inner column yet use nearly all the
    // width. With an inner right of 59 the ink may end at 56, 57 or 58: at 59 it touches the edge,
    // and below 56 it was squeezed more than needed.
    QVERIFY2(ink.right() < inner.right() && ink.right() >= inner.right() - 3,
             qPrintable(QStringLiteral("ink ends at %1, the inner area at %2")
                            .arg(ink.right()).arg(inner.right())));
}

void TestVcl::accessibleNames()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    auto name = [](QWidget *w) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        // A widget without an interface yields an empty name, so the comparison fails with a
        // readable message instead of a crash.
        return face ? face->text(QAccessible::Name) : QString();
    };
    // An entry has no caption of its own and is announced by the label whose buddy it is. If that
    // link is lost, the entry loses its name, which is why the buddy is checked as well.
    QCOMPARE(name(form->Edt_R1), QStringLiteral("R1(ohm)"));
    QCOMPARE(name(form->Edt_RD), QStringLiteral("RD(ohm)"));
    QCOMPARE(name(form->ChkBx_SWC), QStringLiteral("SC ON"));
    QCOMPARE(name(form->Stxt_Radj), QStringLiteral("Radj (ohm)"));
    QCOMPARE(name(form->Stxt_Vout), QStringLiteral("Vout (V)"));
    QCOMPARE(name(form->Img_StepUp), QStringLiteral("schematic of the regulator circuit"));
    QCOMPARE(form->Lbl_R1->buddy(), form->Edt_R1);

    // Screen readers skip a "filler"; the window and the picture must say what they are.
    QCOMPARE(QAccessible::queryAccessibleInterface(form.operator->())->role(), QAccessible::Window);
    QCOMPARE(QAccessible::queryAccessibleInterface(form->Img_StepUp)->role(), QAccessible::Graphic);
}

void TestVcl::resultFieldTellsItsValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("calculated");  // Enter right after start-up
    QTest::addColumn<QString>("withSA");      // then SA ticked
    // The figures can be followed by hand: 2200 in parallel with 10000 is 2200 * 10000 / 12200 =
    // 1803.28. Likewise 1.25 * (1 + 2200 / 220) = 13.75, and with 1803.28 in place of 2200 it is
    // 11.50.
    QTest::newRow("Radj") << "Stxt_Radj" << "Radj (ohm)" << "2200.00" << "1803.28";
    QTest::newRow("Vout") << "Stxt_Vout" << "Vout (V)" << "13.75" << "11.50";
}

void TestVcl::resultFieldTellsItsValue()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, calculated);
    QFETCH(QString, withSA);
    FormFixture form;
    QVERIFY(form.shownAndActive());
    // The test data names the field as text, so it is looked up by component name; the check after
    // it catches a misspelt one.
    auto *text = form->FindComponent<TStaticText>(field.toStdString());
    QVERIFY(text);
    // Qt keeps this interface and owns it, so it is not deleted here. The same pointer is asked
    // again after each change, which shows that it reports the current caption and not a copy
    // taken at the start.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(text);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::StaticText);
    QCOMPARE(face->text(QAccessible::Name), name);
    QVERIFY(face->state().readOnly);
    QVERIFY(!face->state().focusable);
    QCOMPARE(face->text(QAccessible::Value), QString());  // empty until the first trigger
    // A second way to read the same caption, character by character. It has to agree with the
    // Value at every stage.
    QAccessibleTextInterface *reading = face->textInterface();
    QVERIFY(reading);
    QCOMPARE(reading->characterCount(), 0);

    form.key(Qt::Key_Return);  // the focus starts on Calculate
    QCOMPARE(face->text(QAccessible::Value), calculated);
    QCOMPARE(reading->text(0, reading->characterCount()), calculated);
    QCOMPARE(face->text(QAccessible::Name), name);  // the name stays the label's

    // Ticking the box recalculates by itself; Calculate is not pressed again.
    form.click(form->ChkBx_SWA);
    QCOMPARE(face->text(QAccessible::Value), withSA);
    QCOMPARE(reading->text(0, reading->characterCount()), withSA);
}

void TestVcl::webSiteLabelIsALink()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(form->Lbl_WebSite);
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QUrl(QString::fromLatin1(kavrel::website_url)).host());
    QCOMPARE(link->text(QAccessible::Description), QStringLiteral("Goto Website"));
    QAccessibleActionInterface *actions = link->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // Pressing through the accessibility interface has to open the same address as a mouse click,
    // and exactly once, since the whole list is compared.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(kavrel::website_url))});

    // A label that does nothing when clicked stays plain text and still names its entry.
    QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(form->Lbl_R1);
    QVERIFY(plain);
    QCOMPARE(plain->role(), QAccessible::StaticText);
    // The plain label still has an action interface, just with no actions in it, so the pointer
    // can be followed here.
    QVERIFY(plain->actionInterface()->actionNames().isEmpty());
    // Asks which objects this label is the label for. Each answer pairs an interface with the kind
    // of relation, so first.first is the entry's interface.
    const auto labelled = plain->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), form->Edt_R1);
}

QTEST_MAIN(TestVcl)
#include "tst_vcl.moc"
