// The calculation and its triggers on the real form: every result reached by the keys and
// clicks a user makes, and every bad entry reported once, with the focus where it belongs.
// Message boxes are answered by a MessageLog here; tst_form_messagebox closes real ones.

#include "formfixture.h"

#include <QApplication>
#include <QTest>

namespace {

// Compared with the recorded text character for character, so it has to match the form's message
// exactly.
constexpr auto invalid = "Invalid Paramater !";

// One state each for the boxes SA to SD, in that order. Switches{} is false throughout, which
// leaves the four boxes unticked.
struct Switches {
    bool a, b, c, d;
};

}  // namespace

// Lets Switches be the type of a data column; the macro has to stand at global scope, outside the
// namespace above.
Q_DECLARE_METATYPE(Switches)

class TestFormCalc : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row; calls after the first return the same
    // application.
    void init() { testApplication(); }

    void enterRightAfterStartUp();
    void results_data();
    void results();
    void tickingAndUntickingSA();
    void deletingRAFromTheEnd();
    void deletingTheLeadingOneOfRA();
    void typingOverTheSelectionOfRA();
    void badR1WhileTypingInRA();
    void badRAWhileTypingInRB();
    void staleResultsAfterAFailure();
    void tickBoxKeepsItsStateAfterAFailure();
    void doubleClickIsTwoToggles();
    void switchedOffEntryIsNeverRead();
    void typingIntoRAWithSAOff();
    void extraEntryTriggers_data();
    void extraEntryTriggers();
    void keysThatDoNothing_data();
    void keysThatDoNothing();
    void spaceOnTheButtonCalculates();
};

// The form opens with the focus on Btn_Calc and both results empty, so Return alone has to
// calculate from the stored entries. The expected values in these tests follow Vout = 1.25 * (1 +
// Radj / R1), where Radj is R2 in parallel with the extras switched on: here 1.25 * (1 + 2200 /
// 220) = 13.75.
void TestFormCalc::enterRightAfterStartUp()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    QCOMPARE(form->Stxt_Radj->Caption(), QString());
    QCOMPARE(form->Stxt_Vout->Caption(), QString());
    QCOMPARE(QApplication::focusWidget(), form->Btn_Calc);
    form.key(Qt::Key_Return);
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("2200.00"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("13.75"));
}

void TestFormCalc::results_data()
{
    QTest::addColumn<QStringList>("texts");  // R1, R2, RA..RD; empty keeps the default
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<QString>("radj");
    QTest::addColumn<QString>("vout");

    const QStringList defaults(6, QString());
    QTest::newRow("defaults, all off") << defaults << Switches{} << "2200.00" << "13.75";
    // With RA at 10000, Radj is 2200 * 10000 / 12200 = 1803.28 and Vout is 1.25 * (1 + 1803.28 /
    // 220) = 11.50.
    QTest::newRow("SA") << defaults << Switches{true, false, false, false} << "1803.28" << "11.50";
    QTest::newRow("SA SB") << defaults << Switches{true, true, false, false} << "1527.78" << "9.93";
    QTest::newRow("SA SB SC") << defaults << Switches{true, true, true, false} << "1325.30" << "8.78";
    QTest::newRow("all four") << defaults << Switches{true, true, true, true} << "1170.21" << "7.90";
    QTest::newRow("SD alone uses RD") << QStringList{"", "", "", "", "", "2200"}
                                      << Switches{false, false, false, true} << "1100.00" << "7.50";
    // Vout is exactly 1.325 here and 1.425 in the next row, both halfway between two showable
    // values. One is expected to go down and the other up, so the pair pins the precision of the
    // arithmetic before rounding.
    QTest::newRow("R1 50 R2 3: extended precision shows 1.32")
        << QStringList{"50", "3", "", "", "", ""} << Switches{} << "3.00" << "1.32";
    QTest::newRow("R1 50 R2 7") << QStringList{"50", "7", "", "", "", ""} << Switches{} << "7.00" << "1.43";
    // Five resistors of 1 in parallel give 0.20, and 1.25 * (1 + 0.20 / 1) = 1.50. The value 1 is
    // still accepted, while staleResultsAfterAFailure() has 0.999 refused.
    QTest::newRow("all six 1, all on") << QStringList(6, "1") << Switches{true, true, true, true}
                                       << "0.20" << "1.50";
    QTest::newRow("largest output") << QStringList{"1", "100000", "", "", "", ""} << Switches{}
                                    << "100000.00" << "125001.25";
    // 2.125 is exact in binary, so this is a true tie between 2.12 and 2.13.
    QTest::newRow("tie at the second decimal goes to even")
        << QStringList{"", "2.125", "", "", "", ""} << Switches{} << "2.12" << "1.26";
    // Reading stops at the first character that cannot belong to the number: "220 ohm" counts as
    // 220 and "2,2k" as 2, since the comma is no decimal sign.
    QTest::newRow("units and commas end the number")
        << QStringList{"220 ohm", "2,2k", "", "", "", ""} << Switches{} << "2.00" << "1.26";
}

void TestFormCalc::results()
{
    QFETCH(QStringList, texts);
    QFETCH(Switches, switches);
    QFETCH(QString, radj);
    QFETCH(QString, vout);

    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;  // a half-typed entry may be refused on the way; only the end counts
    // In the order of the texts column, so one index pairs each text with its entry.
    const std::array<TEdit *, 6> entries{form->Edt_R1, form->Edt_R2, form->Edt_RA,
                                         form->Edt_RB, form->Edt_RC, form->Edt_RD};
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!texts[qsizetype(i)].isEmpty())
            form.retype(entries[i], texts[qsizetype(i)]);
    const std::array<std::pair<TCheckBox *, bool>, 4> ticks{{{form->ChkBx_SWA, switches.a},
                                                             {form->ChkBx_SWB, switches.b},
                                                             {form->ChkBx_SWC, switches.c},
                                                             {form->ChkBx_SWD, switches.d}}};
    for (const auto &[box, on] : ticks)
        if (on)
            form.click(box);
    // Needed for the rows with the switches off, where neither typing nor a tick has calculated
    // anything.
    form.click(form->Btn_Calc);
    QCOMPARE(form->Stxt_Radj->Caption(), radj);
    QCOMPARE(form->Stxt_Vout->Caption(), vout);
}

void TestFormCalc::tickingAndUntickingSA()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    // No button press follows: the tick itself has to calculate, and after a success the focus
    // stays on the box.
    form.click(form->ChkBx_SWA);
    QVERIFY(form->ChkBx_SWA->Checked());
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("1803.28"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("11.50"));
    QCOMPARE(QApplication::focusWidget(), form->ChkBx_SWA);
    form.key(Qt::Key_Space);  // the space bar toggles the focused tick box
    QVERIFY(!form->ChkBx_SWA->Checked());
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("2200.00"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("13.75"));
    QCOMPARE(log.count(), 0);
}

void TestFormCalc::deletingRAFromTheEnd()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    form.click(form->ChkBx_SWA);
    form.click(form->Edt_RA);
    // The click lands near the left edge of the entry, so the caret has to be moved to the end
    // before Backspace.
    form.key(Qt::Key_End);

    // RA shrinks from 10000 through 1000, 100 and 10 to 1. At 1000, Radj is 2200 * 1000 / 3200 =
    // 687.50 and Vout is 1.25 * (1 + 687.50 / 220) = 5.16. Each deletion has to calculate at once
    // and without a message.
    const QList<std::pair<QString, QString>> afterEachDeletion{
        {"687.50", "5.16"}, {"95.65", "1.79"}, {"9.95", "1.31"}, {"1.00", "1.26"}};
    for (const auto &[radj, vout] : afterEachDeletion) {
        form.key(Qt::Key_Backspace);
        QCOMPARE(form->Stxt_Radj->Caption(), radj);
        QCOMPARE(form->Stxt_Vout->Caption(), vout);
    }
    QCOMPARE(log.count(), 0);
    form.key(Qt::Key_Backspace);  // now empty: reads as 0
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.messages.first().text, QString::fromLatin1(invalid));
    QCOMPARE(log.messages.first().caption, QStringLiteral("Kavrel Application"));
    QCOMPARE(log.messages.first().kind, vcl::MessageKind::Plain);
    QCOMPARE(QApplication::focusWidget(), form->Edt_RA);
    // A refused calculation leaves the captions of the last good one, here those for RA at 1.
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("1.00"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("1.26"));
}

// What remains, 0000, reads as 0 and is refused in the middle of editing. RA already has the
// focus, so the caret has to stay at 0 with nothing selected, and the results stay those of the
// tick.
void TestFormCalc::deletingTheLeadingOneOfRA()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    form.click(form->ChkBx_SWA);
    form.click(form->Edt_RA);
    form.key(Qt::Key_Home);
    form.key(Qt::Key_Delete);
    QCOMPARE(form->Edt_RA->Text(), QStringLiteral("0000"));
    QCOMPARE(log.count(), 1);
    QCOMPARE(QApplication::focusWidget(), form->Edt_RA);
    QCOMPARE(form->Edt_RA->cursorPosition(), 0);
    QVERIFY(!form->Edt_RA->hasSelectedText());
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("1803.28"));
}

void TestFormCalc::typingOverTheSelectionOfRA()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    QStringList textsAtEachMessage;
    // Declared after the list it fills by reference, so the list outlives the observer.
    MessageLog log([&](const vcl::ShownMessage &) { textsAtEachMessage << Form_Kavrel->Edt_RA->Text(); });
    form.click(form->ChkBx_SWA);
    form.key(Qt::Key_Tab, Qt::ShiftModifier);  // back from SA: the entries are behind it
    // Arriving by keyboard selects the whole entry, which a click does not. The way back from SA
    // passes RD, RC and RB first.
    while (QApplication::focusWidget() != form->Edt_RA)
        form.key(Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(form->Edt_RA->hasSelectedText());
    QCOMPARE(form->Edt_RA->selectedText(), QStringLiteral("10000"));
    form.type(QStringLiteral("0.5"));
    // The first key replaces the selection. The three texts read as less than 1 and are refused,
    // but RA must not be selected again: otherwise each key would wipe out the one before, and the
    // entry would end as 5 instead of 0.5.
    QCOMPARE(textsAtEachMessage, (QStringList{"0", "0.", "0.5"}));
    QCOMPARE(form->Edt_RA->Text(), QStringLiteral("0.5"));
    QCOMPARE(QApplication::focusWidget(), form->Edt_RA);
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("1803.28"));
}

void TestFormCalc::badR1WhileTypingInRA()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    form.retype(form->Edt_R1, QStringLiteral("abc"));
    QCOMPARE(log.count(), 0);  // R1 has no change handler
    form.click(form->ChkBx_SWA);
    QCOMPARE(log.count(), 1);
    QVERIFY(form->ChkBx_SWA->Checked());
    form.click(form->Edt_RA);
    form.key(Qt::Key_End);
    form.type(QStringLiteral("5"));
    QCOMPARE(log.count(), 2);
    // 100005 is above the limit as well, but R1 is read first and the first bad entry ends the
    // calculation. So there is one new message, and the focus moves to R1 with its text selected
    // for typing over.
    QCOMPARE(form->Edt_RA->Text(), QStringLiteral("100005"));
    QCOMPARE(QApplication::focusWidget(), form->Edt_R1);
    QCOMPARE(form->Edt_R1->selectedText(), QStringLiteral("abc"));
    form.type(QStringLiteral("2"));  // replaces R1's text and triggers nothing
    QCOMPARE(form->Edt_R1->Text(), QStringLiteral("2"));
    QCOMPARE(log.count(), 2);
    // Still empty, because no calculation has succeeded on this form.
    QCOMPARE(form->Stxt_Radj->Caption(), QString());
}

void TestFormCalc::badRAWhileTypingInRB()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    // One above the highest accepted value. With SA off it is not read, so the tick of SB
    // calculates without a message.
    form.retype(form->Edt_RA, QStringLiteral("100001"));
    form.click(form->ChkBx_SWB);
    QCOMPARE(log.count(), 0);
    form.click(form->ChkBx_SWA);
    QCOMPARE(log.count(), 1);
    form.click(form->Edt_RB);
    // SB is on, so a change in RB calculates. The entry refused is RA, and the focus jumps there,
    // away from the entry being typed in.
    form.type(QStringLiteral("1"));
    QCOMPARE(log.count(), 2);
    QCOMPARE(QApplication::focusWidget(), form->Edt_RA);
    QCOMPARE(form->Edt_RA->selectedText(), QStringLiteral("100001"));
}

void TestFormCalc::staleResultsAfterAFailure()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    // Fills the captions with a good result first, so the later checks can tell kept results from
    // ones never shown.
    form.click(form->Btn_Calc);
    // Just under the lowest accepted value, 1.
    form.retype(form->Edt_R1, QStringLiteral("0.999"));
    form.retype(form->Edt_R2, QStringLiteral("1"));
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("2200.00"));  // editing R1, R2 shows nothing
    QCOMPARE(log.count(), 0);
    form.click(form->Btn_Calc);
    QCOMPARE(log.count(), 1);
    QCOMPARE(QApplication::focusWidget(), form->Edt_R1);
    QCOMPARE(form->Edt_R1->selectedText(), QStringLiteral("0.999"));
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("2200.00"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("13.75"));
}

// A refused calculation does not undo the toggle: the first click leaves the box ticked, the
// second clears it, and each reports once.
void TestFormCalc::tickBoxKeepsItsStateAfterAFailure()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    form.retype(form->Edt_R1, QStringLiteral("-5"));
    form.click(form->ChkBx_SWC);
    QVERIFY(form->ChkBx_SWC->Checked());
    QCOMPARE(log.count(), 1);
    form.click(form->ChkBx_SWC);
    QVERIFY(!form->ChkBx_SWC->Checked());
    QCOMPARE(log.count(), 2);
    QCOMPARE(form->Stxt_Radj->Caption(), QString());
}

void TestFormCalc::doubleClickIsTwoToggles()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    // A refused entry turns each calculation into one message. The count of 2 therefore proves
    // that both presses toggled the box; an ignored second press would give 1 and leave it ticked.
    form.retype(form->Edt_R1, QStringLiteral("+INF"));
    const QPoint inBox(4, form->ChkBx_SWD->height() / 2);
    // What a double click delivers: a click, then a second press that comes as a double
    // click, then its release.
    QTest::mouseClick(form->ChkBx_SWD, Qt::LeftButton, Qt::NoModifier, inBox);
    QTest::mouseDClick(form->ChkBx_SWD, Qt::LeftButton, Qt::NoModifier, inBox);
    QTest::mouseRelease(form->ChkBx_SWD, Qt::LeftButton, Qt::NoModifier, inBox);
    QCOMPARE(log.count(), 2);
    QVERIFY(!form->ChkBx_SWD->Checked());
}

// RB holds no number, yet SB is off, so neither the tick of SA nor the button may report it. The
// result is that of RA alone.
void TestFormCalc::switchedOffEntryIsNeverRead()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    form.retype(form->Edt_RB, QStringLiteral("abc"));
    form.click(form->ChkBx_SWA);
    form.click(form->Btn_Calc);
    QCOMPARE(log.count(), 0);
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("1803.28"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("11.50"));
}

void TestFormCalc::typingIntoRAWithSAOff()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    form.click(form->Btn_Calc);
    // Each key changes the text of RA, but with SA off none of these changes may calculate or
    // report.
    form.retype(form->Edt_RA, QStringLiteral("not a number"));
    form.key(Qt::Key_Z, Qt::ControlModifier);  // undo is a change too
    QCOMPARE(log.count(), 0);
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("2200.00"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("13.75"));
}

// The columns hold component names, which the test looks up at run time, so one body serves the
// four pairs.
void TestFormCalc::extraEntryTriggers_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("tick");
    QTest::newRow("RA and SA") << "Edt_RA" << "ChkBx_SWA";
    QTest::newRow("RB and SB") << "Edt_RB" << "ChkBx_SWB";
    QTest::newRow("RC and SC") << "Edt_RC" << "ChkBx_SWC";
    QTest::newRow("RD and SD") << "Edt_RD" << "ChkBx_SWD";
}

void TestFormCalc::extraEntryTriggers()
{
    // Each extra alone beside R2 gives the same results, so a handler bound to another
    // entry's switch shows up as results that do not follow the typing.
    QFETCH(QString, entry);
    QFETCH(QString, tick);
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    auto *edit = form->FindComponent<TEdit>(entry.toStdString());
    auto *box = form->FindComponent<TCheckBox>(tick.toStdString());
    QVERIFY(edit && box);

    // Switch open: typing calculates nothing, so the results stay empty.
    form.retype(edit, QStringLiteral("5000"));
    QCOMPARE(form->Stxt_Radj->Caption(), QString());
    QCOMPARE(form->Stxt_Vout->Caption(), QString());

    // Ticking calculates with the text typed before.
    form.click(box);
    QVERIFY(box->Checked());
    // 2200 * 5000 / 7200 = 1527.78, the same as two extras of 10000 together in results_data().
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("1527.78"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("9.93"));

    // Switch closed: every change calculates both results.
    form.retype(edit, QStringLiteral("2200"));
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("1100.00"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("7.50"));

    // Unticking calculates without it.
    form.click(box);
    QVERIFY(!box->Checked());
    QCOMPARE(form->Stxt_Radj->Caption(), QStringLiteral("2200.00"));
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("13.75"));
    QCOMPARE(log.count(), 0);
}

void TestFormCalc::keysThatDoNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in R1") << "Edt_R1" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in RA") << "Edt_RA" << int(Qt::Key_Enter);
    QTest::newRow("Escape on the button") << "Btn_Calc" << int(Qt::Key_Escape);
    QTest::newRow("Escape in R2") << "Edt_R2" << int(Qt::Key_Escape);
    QTest::newRow("Enter on a tick box") << "ChkBx_SWA" << int(Qt::Key_Return);
}

// With the stored entries a calculation would show 2200.00, so an empty caption proves that the
// key started none. The visibility check catches Escape closing the window, and the check of SA
// catches Enter ticking the box.
void TestFormCalc::keysThatDoNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    FormFixture form;
    QVERIFY(form.shownAndActive());
    MessageLog log;
    auto *target = form->FindComponent<QWidget>(focus.toStdString());
    // Gives the focus as Tab would and then waits for it to arrive, because key() sends to
    // whatever has the focus.
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    form.key(key);
    QCOMPARE(form->Stxt_Radj->Caption(), QString());
    QCOMPARE(log.count(), 0);
    QVERIFY(form->isVisible());
    QVERIFY(!form->ChkBx_SWA->Checked());
}

// A Qt button clicks when the space bar is released, so it takes both the press and the release
// that key() sends.
void TestFormCalc::spaceOnTheButtonCalculates()
{
    FormFixture form;
    QVERIFY(form.shownAndActive());
    form.key(Qt::Key_Space);
    QCOMPARE(form->Stxt_Vout->Caption(), QStringLiteral("13.75"));
}

QTEST_MAIN(TestFormCalc)
#include "tst_form_calc.moc"
