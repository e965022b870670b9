// Real "Invalid Paramater !" boxes, closed with a key as a user would: what the box shows,
// where it stands, how wide it is, and where the focus and selection are once it has gone.

#include "execclosehelper.h"
#include "formfixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>

class TestFormMessageBox : public QObject {
    Q_OBJECT
private slots:
    void init() { testApplication(); }
    void cleanup() { QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void closedWithAKey_data();
    void closedWithAKey();
    void focusStaysInTheEntryBeingTyped();
    void focusComesFromAnotherEntry();
};

void TestFormMessageBox::closedWithAKey_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestFormMessageBox::closedWithAKey()
{
    QFETCH(int, key);
    {
        FormFixture form;
        QVERIFY(form.shownAndActive());
        form->move(0, 0);  // so that a box centred on the window would not be on the screen's centre
        form->Edt_R2->setText(QStringLiteral("100000.5"));  // the program's text: no trigger
        form->Btn_Calc->setFocus();
        ExecCloseHelper helper;
        helper.start(key);
        form.key(Qt::Key_Return);  // Enter on the focused button; returns once the box is closed
        QVERIFY(helper.done());
        QCOMPARE(helper.caption, QStringLiteral("Kavrel Application"));
        QCOMPARE(helper.text, QStringLiteral("Invalid Paramater !"));
        QCOMPARE(helper.icon, QMessageBox::NoIcon);
        QCOMPARE(helper.buttons, 1);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(qAbs(helper.geometry.center().x() - screen.center().x()) <= 1 &&
                     qAbs(helper.geometry.center().y() - screen.center().y()) <= 1,
                 "the box is centred on the screen");
        // Wide enough that a window manager's bold title and its buttons leave the caption whole.
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        QVERIFY(helper.geometry.width() >= QFontMetrics(title).horizontalAdvance(helper.caption) + 100);
        QTRY_COMPARE(QApplication::focusWidget(), form->Edt_R2);
        QCOMPARE(form->Edt_R2->selectedText(), QStringLiteral("100000.5"));
        QCOMPARE(form->Stxt_Radj->Caption(), QString());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
}

void TestFormMessageBox::focusStaysInTheEntryBeingTyped()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    {
        MessageLog quiet;  // the switch is ticked while RA is still good
        form.click(form->ChkBx_SWA);
    }
    form.click(form->Edt_RA);
    form.key(Qt::Key_End);
    form.key(Qt::Key_Left);
    form.key(Qt::Key_Left);  // caret between "100" and "00"
    form.key(Qt::Key_Backspace, Qt::NoModifier);
    QCOMPARE(form->Edt_RA->Text(), QStringLiteral("1000"));
    form.key(Qt::Key_Home);
    ExecCloseHelper helper;
    helper.start(Qt::Key_Escape);
    form.key(Qt::Key_Delete);  // "000" reads as 0
    QVERIFY(helper.done());
    QCOMPARE(form->Edt_RA->Text(), QStringLiteral("000"));
    QTRY_COMPARE(QApplication::focusWidget(), form->Edt_RA);
    QTRY_VERIFY(form->isActiveWindow());
    QCOMPARE(form->Edt_RA->cursorPosition(), 0);
    QVERIFY(!form->Edt_RA->hasSelectedText());
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("687.50"));
    form.type(QStringLiteral("2"));  // goes on typing where it was: "2000" is good again
    QCOMPARE(form->Edt_RA->Text(), QStringLiteral("2000"));
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("1047.62"));
}

void TestFormMessageBox::focusComesFromAnotherEntry()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    form.retype(form->Edt_R1, QStringLiteral("abc"));
    ExecCloseHelper helper;
    helper.start(Qt::Key_Return);
    form.click(form->ChkBx_SWA);
    QVERIFY(helper.done());
    QTRY_COMPARE(QApplication::focusWidget(), form->Edt_R1);
    QTRY_VERIFY(form->isActiveWindow());
    QCOMPARE(form->Edt_R1->selectedText(), QStringLiteral("abc"));
    QVERIFY(form->ChkBx_SWA->Checked());
    form.type(QStringLiteral("330"));  // the first keystroke replaces the selected text
    QCOMPARE(form->Edt_R1->Text(), QStringLiteral("330"));
}

QTEST_MAIN(TestFormMessageBox)
#include "tst_form_messagebox.moc"
