// Every numeric setting of the table (the lists of steps, targets and locked values by one
// number each), just inside and just outside each end of its range, as kavrel-calc's option,
// as a design file's key and as the designer's field: the three accept or refuse it alike,
// and as the range says. Every option of the table is in the help of each
// command that takes it, and every key in the manual page's account of the design file.

#include "calculation/fixed_text.h"
#include "designer/inputpanel.h"
#include "designfile/design_file.h"
#include "engine/settings.h"

#include <QLineEdit>
#include <QComboBox>
#include <QGroupBox>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <limits>
#include <string>

using namespace kavrel;
using core::Setting;
using core::SettingKind;

Q_DECLARE_METATYPE(const core::Setting *)

namespace {

bool numeric(const Setting &row)
{
    switch (row.kind) {
    case SettingKind::number:
    case SettingKind::numbers:
    case SettingKind::whole:
    case SettingKind::resistance:
    case SettingKind::voltages:
    case SettingKind::targets:
    case SettingKind::locks:
        return true;
    default:
        return false;
    }
}

// A list's one number: the step, code A's target, RA's locked value.
QString list_text(const Setting &row, const QString &number)
{
    switch (row.kind) {
    case SettingKind::targets: return "A=" + number;
    case SettingKind::locks: return "RA=" + number;
    default: return number;
    }
}

// A design every front end takes, with a board and boards drawn, for one setting to change.
core::DesignSettings base_settings()
{
    core::DesignSettings s;
    s.vout = 13.75;
    s.steps = {12, 9};
    s.r1 = 220;  // a fixed R1, so that its field is read
    s.board.emplace();
    s.monte_carlo.emplace();
    s.monte_carlo->boards = 10;
    return s;
}

// The value's text as a person types it.
QString text_of(double v)
{
    return QString::fromStdString(core::shortest(v));
}

// The options that give the setting the value v, with what it needs beside it.
QStringList options(const Setting &row, const QString &text)
{
    QStringList parts;
    for (std::size_t k = 0; k < row.count(); ++k)
        parts << text;
    // design reads every setting, steps its share of them by the same reader, and design
    // draws no boards, so a hundred million of them cost nothing here. Targets for codes
    // take the steps' place; a searched R1's range is --r1 MIN:MAX.
    QStringList args{"design", "--vout", "13.75"};
    if (row.kind != SettingKind::targets)
        args << "--steps" << "12,9";
    const std::string_view option = row.option.empty() ? std::string_view("r1") : row.option;
    args << "--" + QString::fromUtf8(option.data(), static_cast<qsizetype>(option.size()))
         << list_text(row, parts.join(':'));
    if (row.needs == "vin")
        args << "--vin" << "17:20";
    else if (row.needs == "monte-carlo")
        args << "--monte-carlo" << "10";
    else if (row.needs == "temp")
        args << "--temp" << "0:70";
    else if (row.needs == "tempco")
        args << "--tempco" << "100";
    return args;
}

// The given settings with the setting's numbers all v.
core::DesignSettings with_value(const Setting &row, double v)
{
    core::DesignSettings s = base_settings();
    if (row.kind == SettingKind::whole) {
        *row.whole.put(s) = static_cast<std::uint64_t>(v);
    } else if (row.kind == SettingKind::voltages) {
        s.steps = {v};
    } else if (row.kind == SettingKind::targets) {
        s.targets = {{core::SwitchCode{1}, v}};
    } else if (row.kind == SettingKind::locks) {
        s.locked[1] = v;
    } else {
        double *numbers = row.number.put(s);
        for (std::size_t k = 0; k < row.count(); ++k)
            numbers[k] = v;
    }
    return s;
}

}  // namespace

class TestSettingRanges : public QObject {
    Q_OBJECT

private slots:
    void endsAgree_data();
    void endsAgree();
    void helpListsEveryOption_data();
    void helpListsEveryOption();
    void r1TextsAgree_data();
    void r1TextsAgree();
    void wholeEndsAgree_data();
    void wholeEndsAgree();
    void manualNamesEveryKey_data();
    void manualNamesEveryKey();
    void panelGivesBackAFile_data();
    void panelGivesBackAFile();
};

void TestSettingRanges::endsAgree_data()
{
    QTest::addColumn<const Setting *>("row");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");

    for (const Setting &row : core::settings_table()) {
        if (!numeric(row) || row.kind == SettingKind::whole)
            continue;
        // A millionth of the end, or of 1 at 0; whole numbers have a table of their own.
        const auto step = [&](double end) { return std::max(std::fabs(end), 1.0) * 1e-6; };
        const core::Bound ends[] = {row.range.lower, row.range.upper};
        for (int e = 0; e < 2; ++e) {
            const core::Bound &end = ends[e];
            const double inward = e == 0 ? step(end.value) : -step(end.value);
            const double inside = end.included ? end.value : end.value + inward;
            const double outside = end.included ? end.value - inward : end.value;
            const std::string name = row.file_name() + (e == 0 ? " lower " : " upper ");
            QTest::addRow("%s", (name + "inside: " + core::shortest(inside)).c_str()) << &row << inside << true;
            QTest::addRow("%s", (name + "outside: " + core::shortest(outside)).c_str()) << &row << outside << false;
        }
    }
}

void TestSettingRanges::endsAgree()
{
    QFETCH(const Setting *, row);
    QFETCH(double, value);
    QFETCH(bool, accepted);
    QCOMPARE(row->range.accepts(value), accepted);

    // kavrel-calc: a value it refuses is a usage error naming the option (a searched R1's
    // range is --r1's). One it takes may still be a design that cannot be met (status 1).
    {
        const QStringList args = options(*row, text_of(value));
        QProcess calc;
        calc.start(QStringLiteral(KAVREL_CALC), args);
        QVERIFY(calc.waitForFinished(60000));
        const QByteArray err = calc.readAllStandardError();
        const std::string_view option = row->option.empty() ? std::string_view("r1") : row->option;
        const QByteArray named = "kavrel-calc: --" + QByteArray(option.data(), static_cast<qsizetype>(option.size()));
        if (accepted)
            QVERIFY2(calc.exitCode() != 2, err.constData());
        else
            QVERIFY2(calc.exitCode() == 2 && err.startsWith(named), err.constData());
    }

    // The design file: the document with this value is read, or refused naming its key.
    const std::string text = core::design_file_text(with_value(*row, value), nullptr);
    const auto read = core::read_design_file(text);
    const auto *fault = std::get_if<core::DocumentError>(&read);
    if (accepted)
        QVERIFY2(!fault, fault ? fault->message.c_str() : "");
    else
        QVERIFY2(fault && fault->message.starts_with(row->file_name()), fault ? fault->message.c_str() : text.c_str());

    // The designer's panel: its fields hold the value, and reading them gives it or the
    // field to look at.
    designer::InputPanel panel;
    panel.setSettings(base_settings());
    std::vector<QLineEdit *> fields;
    for (std::size_t k = 0; k < row->count(); ++k) {
        switch (row->kind) {
        case SettingKind::resistance: fields.push_back(panel.r1Field()); break;
        case SettingKind::targets:
            panel.modeField()->setCurrentIndex(panel.modeField()->findText("Any codes", Qt::MatchStartsWith));
            [[fallthrough]];
        case SettingKind::voltages: fields.push_back(panel.stepsField()); break;
        case SettingKind::locks: {
            const QString name = QString::fromUtf8(row->label.data(), static_cast<qsizetype>(row->label.size())) +
                                 " (" + QString::fromUtf8(row->unit.data(), static_cast<qsizetype>(row->unit.size())) + ')';
            for (QLineEdit *edit : panel.findChildren<QLineEdit *>()) {
                if (edit->accessibleName() == name)
                    fields.push_back(edit);
            }
            break;
        }
        default: fields.push_back(panel.settingField(row->key, k));
        }
    }
    QCOMPARE(fields.size(), row->count());
    for (QLineEdit *field : fields) {
        QVERIFY(field);
        field->setText(list_text(*row, text_of(value)));
    }
    const auto got = panel.settings();
    if (accepted) {
        const auto *s = std::get_if<core::DesignSettings>(&got);
        QVERIFY2(s, s ? "" : qPrintable(std::get<designer::InputError>(got).message));
        // A board left as the defaults is no board.
        core::DesignSettings shown = *s;
        if (!shown.board)
            shown.board.emplace();
        if (row->kind == SettingKind::voltages)
            QCOMPARE(shown.steps, std::vector<double>{value});
        else if (row->kind == SettingKind::targets)
            QCOMPARE(shown.targets.at(0).second, value);
        else if (row->kind == SettingKind::locks)
            QCOMPARE(*shown.locked[1], value);
        else
            QCOMPARE(row->number.get(shown)[0], value);
    } else {
        const auto *e = std::get_if<designer::InputError>(&got);
        QVERIFY(e);
        QVERIFY(std::find(fields.begin(), fields.end(), e->field) != fields.end());
    }
}

void TestSettingRanges::helpListsEveryOption_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("option");
    // design takes every setting's option, steps those marked for it.
    for (const Setting &row : core::settings_table()) {
        if (row.option.empty())
            continue;
        const QString option = "--" + QString::fromUtf8(row.option.data(), static_cast<qsizetype>(row.option.size()));
        QTest::addRow("design %s", qPrintable(option)) << QStringLiteral("design") << option;
        if (row.steps_option)
            QTest::addRow("steps %s", qPrintable(option)) << QStringLiteral("steps") << option;
    }
}

void TestSettingRanges::helpListsEveryOption()
{
    QFETCH(QString, command);
    QFETCH(QString, option);
    QProcess calc;
    calc.start(QStringLiteral(KAVREL_CALC), {command, "--help"});
    QVERIFY(calc.waitForFinished(60000));
    QCOMPARE(calc.exitCode(), 0);
    const QString help = QString::fromUtf8(calc.readAllStandardOutput());
    // The option as a word of its own: --vout is not --vout-limit.
    const QRegularExpression word(QRegularExpression::escape(option) + "(?![a-z-])");
    QVERIFY2(help.contains(word), qPrintable(command + " --help does not list " + option));
}

void TestSettingRanges::r1TextsAgree_data()
{
    QTest::addColumn<bool>("searched");  // the text as both ends of a searched R1's range
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ohm");     // what it reads as; 0: refused
    const struct {
        const char *text;
        double ohm;
    } cases[] = {
        {"220", 220}, {"4k7", 4700}, {"2R2", 2.2}, {"100k", 100000}, {"1R0", 1},
        {"4k7k", 0}, {"0R5", 0}, {"1M", 0}, {"4.7kk", 0},
    };
    for (const bool searched : {false, true}) {
        for (const auto &c : cases)
            QTest::addRow("%s %s", searched ? "range" : "fixed", c.text) << searched << QString(c.text) << c.ohm;
    }
}

// R1 as kavrel-calc's --r1 takes it (OHM, or MIN:MAX for a searched one) and as the designer's
// fields take it: the same texts, read as the same values.
void TestSettingRanges::r1TextsAgree()
{
    QFETCH(bool, searched);
    QFETCH(QString, text);
    QFETCH(double, ohm);
    QProcess calc;
    // R2 = R1 at 2.5 V, a value of the series for every R1 here, with a minimum load and a
    // rating that any of them keeps, so each text accepted gives a design.
    calc.start(QStringLiteral(KAVREL_CALC), {"design", "--vout", "2.5", "--min-load", "0.00001", "--rating", "1000", "--r1",
                                             searched ? text + ':' + text : text, "--format", "json"});
    QVERIFY(calc.waitForFinished(60000));
    const QByteArray err = calc.readAllStandardError();
    QCOMPARE(calc.exitCode() == 2, ohm == 0);
    if (ohm != 0) {
        const auto read = core::read_design_file(calc.readAllStandardOutput().toStdString());
        const auto *doc = std::get_if<core::DesignDocument>(&read);
        QVERIFY(doc);
        QCOMPARE(searched ? (*doc->settings.r1_range)[0] : *doc->settings.r1, ohm);
    } else {
        QVERIFY2(err.startsWith("kavrel-calc: --r1"), err.constData());
    }

    designer::InputPanel panel;
    panel.setSettings(base_settings());
    std::vector<QLineEdit *> fields{panel.r1Field()};
    if (searched) {
        panel.r1ModeField()->setCurrentIndex(panel.r1ModeField()->findText("Search"));
        fields = {panel.settingField("r1_range", 0), panel.settingField("r1_range", 1)};
    }
    for (QLineEdit *field : fields)
        field->setText(text);
    const auto got = panel.settings();
    if (ohm != 0) {
        const auto *s = std::get_if<core::DesignSettings>(&got);
        QVERIFY2(s, s ? "" : qPrintable(std::get<designer::InputError>(got).message));
        QCOMPARE(searched ? (*s->r1_range)[0] : *s->r1, ohm);
    } else {
        const auto *e = std::get_if<designer::InputError>(&got);
        QVERIFY(e);
        QVERIFY(std::find(fields.begin(), fields.end(), e->field) != fields.end());
    }
}

void TestSettingRanges::manualNamesEveryKey_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    for (const Setting &row : core::settings_table()) {
        const auto section = core::section_name(row.section);
        QTest::addRow("%s", row.file_name().c_str())
            << QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size()))
            << QString::fromUtf8(row.key.data(), static_cast<qsizetype>(row.key.size()));
    }
}

// kavrel-calc(1)'s DESIGN FILES names each key in the parentheses after its section's name.
void TestSettingRanges::manualNamesEveryKey()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFile page(QStringLiteral(KAVREL_CALC_PAGE));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(page.readAll()).replace("\\-", "-");
    const qsizetype from = text.indexOf("\n.SH DESIGN FILES\n");
    QVERIFY(from >= 0);
    text = text.mid(from, text.indexOf("\n.SH ", from + 1) - from);
    const QRegularExpression named("\\n\\.BR? " + section + "[ ,]*\\n\\(([^()]|\\([^()]*\\))*\\b" + key + "\\b");
    QVERIFY2(text.contains(named), qPrintable(section + '.' + key + " is not in the manual page's DESIGN FILES"));
}

void TestSettingRanges::panelGivesBackAFile_data()
{
    QTest::addColumn<QStringList>("options");  // besides --vout 13.75
    QTest::newRow("steps") << QStringList{"--steps", "12,9,5"};
    QTest::newRow("targets for codes") << QStringList{"--targets", "A=12,AB=9,C=5"};
    QTest::newRow("a board of the defaults") << QStringList{"--steps", "12", "--switch-ron", "0"};
    QTest::newRow("a supply") << QStringList{"--steps", "12", "--vin", "17:20", "--load", "500", "--theta-ja", "5"};
    QTest::newRow("boards drawn") << QStringList{"--steps", "12", "--monte-carlo", "10", "--band", "2"};
    QTest::newRow("the search's limits")
        << QStringList{"--steps", "12", "--r1", "100:4k7", "--lock", "RA=13k", "--max-distinct", "4", "--alternatives", "3"};
}

// A design file kavrel-calc writes, shown in the panel and read back from it: the same settings,
// so a Design on it changes nothing the file holds.
void TestSettingRanges::panelGivesBackAFile()
{
    QFETCH(QStringList, options);
    QProcess calc;
    calc.start(QStringLiteral(KAVREL_CALC), QStringList{"design", "--vout", "13.75"} + options + QStringList{"--format", "json"});
    QVERIFY(calc.waitForFinished(60000));
    const auto read = core::read_design_file(calc.readAllStandardOutput().toStdString());
    const auto *doc = std::get_if<core::DesignDocument>(&read);
    QVERIFY2(doc, calc.readAllStandardError().constData());
    designer::InputPanel panel;
    panel.setSettings(doc->settings);
    const auto got = panel.settings();
    const auto *s = std::get_if<core::DesignSettings>(&got);
    QVERIFY2(s, s ? "" : qPrintable(std::get<designer::InputError>(got).message));
    QVERIFY2(*s == doc->settings, core::design_file_text(*s, nullptr).c_str());
}

void TestSettingRanges::wholeEndsAgree_data()
{
    QTest::addColumn<const Setting *>("row");
    QTest::addColumn<QString>("text");  // the number in digits
    QTest::addColumn<bool>("accepted");
    const auto digits = [](std::uint64_t v) { return QString::fromStdString(std::to_string(v)); };
    // One past an end, in digits: 2^64 for the seed.
    const auto beyond = [&](std::uint64_t end, int by) {
        if (by < 0)
            return end == 0 ? QStringLiteral("-1") : digits(end - 1);
        return end == std::numeric_limits<std::uint64_t>::max() ? QStringLiteral("18446744073709551616") : digits(end + 1);
    };
    for (const Setting &row : core::settings_table()) {
        if (row.kind != SettingKind::whole)
            continue;
        const std::string name = row.file_name();
        QTest::addRow("%s lower inside", name.c_str()) << &row << digits(row.whole_least()) << true;
        QTest::addRow("%s lower outside", name.c_str()) << &row << beyond(row.whole_least(), -1) << false;
        QTest::addRow("%s upper inside", name.c_str()) << &row << digits(row.whole_most()) << true;
        QTest::addRow("%s upper outside", name.c_str()) << &row << beyond(row.whole_most(), 1) << false;
    }
}

void TestSettingRanges::wholeEndsAgree()
{
    QFETCH(const Setting *, row);
    QFETCH(QString, text);
    QFETCH(bool, accepted);

    QProcess calc;
    calc.start(QStringLiteral(KAVREL_CALC), options(*row, text));
    QVERIFY(calc.waitForFinished(60000));
    const QByteArray err = calc.readAllStandardError();
    const QByteArray named = "kavrel-calc: --" + QByteArray(row->option.data(), static_cast<qsizetype>(row->option.size()));
    if (accepted)
        QVERIFY2(calc.exitCode() != 2, err.constData());
    else
        QVERIFY2(calc.exitCode() == 2 && err.startsWith(named), err.constData());

    // The design file with the digits in place of the key's value (there, though it may be absent).
    core::DesignSettings given = base_settings();
    *row->whole.put(given) = row->whole_least();
    std::string doc = core::design_file_text(given, nullptr);
    const std::string key = '"' + std::string(row->key) + "\":";
    const auto at = doc.find(key);
    QVERIFY(at != std::string::npos);
    const auto end = doc.find_first_of(",}", at);
    doc.replace(at + key.size(), end - at - key.size(), text.toStdString());
    const auto read = core::read_design_file(doc);
    const auto *fault = std::get_if<core::DocumentError>(&read);
    if (accepted) {
        QVERIFY2(!fault, fault ? fault->message.c_str() : "");
        QCOMPARE(std::to_string(*row->whole.get(std::get<core::DesignDocument>(read).settings)), text.toStdString());
    } else {
        QVERIFY2(fault && fault->message.starts_with(row->file_name()), fault ? fault->message.c_str() : doc.c_str());
    }

    designer::InputPanel panel;
    panel.setSettings(base_settings());
    QLineEdit *field = panel.settingField(row->key, 0);
    QVERIFY(field);
    field->setText(text);
    const auto got = panel.settings();
    if (accepted) {
        const auto *s = std::get_if<core::DesignSettings>(&got);
        QVERIFY2(s, s ? "" : qPrintable(std::get<designer::InputError>(got).message));
        QCOMPARE(std::to_string(*row->whole.get(*s)), text.toStdString());
    } else {
        const auto *e = std::get_if<designer::InputError>(&got);
        QVERIFY(e && e->field == field);
    }
}

QTEST_MAIN(TestSettingRanges)
#include "tst_setting_ranges.moc"
