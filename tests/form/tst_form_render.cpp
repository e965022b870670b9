// The window's pixels do not depend on the desktop's DPI setting, and a missing form font is
// replaced and reported. Each case starts the real start-up path in a process of its own
// (the DPI of a screen and the installed fonts are fixed for the life of a process): the
// child builds the form, ticks SA, tabs into R2, saves a picture of the window and reports
// its font.

#include "ui/Unit_Kavrel.h"
#include "vcl/tapplication.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char *child_flag = "--grab-form";

int grabForm(int argc, char **argv, const char *picture)
{
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form_Kavrel);
    Form_Kavrel->Show();
    if (!QTest::qWaitForWindowExposed(Form_Kavrel))
        return 2;
    QTest::mouseClick(Form_Kavrel->ChkBx_SWA, Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    Form_Kavrel->Edt_R2->setFocus(Qt::TabFocusReason);
    if (!Form_Kavrel->grab().save(QString::fromLocal8Bit(picture), "PNG"))
        return 3;
    std::printf("%s\n%d\n", qPrintable(QFontInfo(Form_Kavrel->font()).family()),
                Form_Kavrel->Lbl_R1->width());
    return 0;
}

struct Grab {
    QImage picture;
    QString family;
    int labelWidth = 0;
    QString errors;
};

}  // namespace

class TestFormRender : public QObject {
    Q_OBJECT
private slots:
    void samePixelsAtAnyFontDpi();
    void missingFontIsReplacedAndReported();

private:
    Grab grab(const QProcessEnvironment &environment);
    QProcessEnvironment environment() const;

    QTemporaryDir scratch_;
};

QProcessEnvironment TestFormRender::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

Grab TestFormRender::grab(const QProcessEnvironment &environment)
{
    static int count = 0;
    const QString picture = scratch_.filePath(QStringLiteral("form-%1.png").arg(++count));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(child_flag), picture});
    Grab result;
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        qWarning("child failed (%d): %s", child.exitCode(), child.readAllStandardError().constData());
        return result;
    }
    const QStringList facts = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n');
    result.picture = QImage(picture);
    result.family = facts.value(0);
    result.labelWidth = facts.value(1).toInt();
    result.errors = QString::fromLocal8Bit(child.readAllStandardError());
    return result;
}

void TestFormRender::samePixelsAtAnyFontDpi()
{
    QVERIFY(scratch_.isValid());
    const Grab normal = grab(environment());
    QVERIFY(!normal.picture.isNull());
    QCOMPARE(normal.family, QStringLiteral("MS Sans Serif"));
    QCOMPARE(normal.picture.size(), QSize(578, 412));

    // A screen of twice the font DPI, as Xft.dpi: 192 or QT_FONT_DPI=192 give on X11.
    const QString config = scratch_.filePath(QStringLiteral("screen-192.json"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "doubled", "x": 0, "y": 0, "width": 1024, "height": 768,
                   "logicalDpi": 192, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    QProcessEnvironment doubled = environment();
    doubled.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    doubled.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("192"));
    const Grab high = grab(doubled);
    QVERIFY(!high.picture.isNull());
    QCOMPARE(high.family, normal.family);
    QCOMPARE(high.picture.size(), normal.picture.size());
    const QImage a = normal.picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = high.picture.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, within %2,%3 %4x%5")
                                            .arg(differing).arg(where.x()).arg(where.y())
                                            .arg(where.width()).arg(where.height())));
}

void TestFormRender::missingFontIsReplacedAndReported()
{
    QVERIFY(scratch_.isValid());
    // A data path without Kavrel's fonts, and no installed copy beside this program.
    QProcessEnvironment bare = environment();
    bare.insert(QStringLiteral("XDG_DATA_DIRS"), scratch_.path());
    bare.insert(QStringLiteral("XDG_DATA_HOME"), scratch_.path());
    const Grab fallback = grab(bare);
    QVERIFY(!fallback.picture.isNull());
    QCOMPARE(fallback.family, QStringLiteral("Liberation Sans"));
    QVERIFY2(fallback.labelWidth > 51, "the substitute is wider than the form's font");
    QCOMPARE(fallback.picture.size(), QSize(578, 412));
    const QStringList notes = fallback.errors.split(u'\n', Qt::SkipEmptyParts)
                                  .filter(QStringLiteral("\"MS Sans Serif\" is not installed"));
    QCOMPARE(notes.size(), 1);  // once, though the desktop and the form both ask for it
    QVERIFY(notes.first().contains(QStringLiteral("Liberation Sans")));
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], child_flag) == 0)
        return grabForm(argc, argv, argv[2]);
    QApplication application(argc, argv);
    TestFormRender test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form_render.moc"
