// The one reader of the files the design tools take: a file is read whole, or refused with its
// reason at once, whatever sits behind the name (a FIFO nobody writes to, a directory, an
// endless device, a file larger than its cap, a file that reports no size).

#include "engine/input_file.h"

#include <QtTest>

#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using kavrel::core::FileRefusal;
using kavrel::core::read_input_file;

class TestInputFile : public QObject {
    Q_OBJECT

private slots:
    void readWholeOrRefused_data();
    void readWholeOrRefused();

private:
    QTemporaryDir dir_;
};

void TestInputFile::readWholeOrRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qulonglong>("cap");
    QTest::addColumn<QByteArray>("text");  // what is read, where reason is empty
    QTest::addColumn<QString>("reason");

    const auto file = [this](const char *name, const QByteArray &bytes) {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? f.fileName() : QString();
    };
    const QString fifo = dir_.filePath("fifo");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QByteArray at_cap(1024, 'x');
    // The kernel gives this one's size as 0 and its text only when it is read.
    const QByteArray comm = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15).toUtf8() + '\n';

    QTest::newRow("a small file") << file("small", "4.7\n10k\n") << 1024ull << QByteArray("4.7\n10k\n") << QString();
    QTest::newRow("an empty file") << file("empty", "") << 1024ull << QByteArray() << QString();
    QTest::newRow("exactly at the cap") << file("at-cap", at_cap) << 1024ull << at_cap << QString();
    QTest::newRow("one byte over the cap") << file("over-cap", at_cap + 'x') << 1024ull << QByteArray()
                                           << "is larger than 1 KiB";
    QTest::newRow("a FIFO nobody writes to") << fifo << 1024ull << QByteArray() << "is a FIFO";
    QTest::newRow("a directory") << dir_.path() << 1024ull << QByteArray() << "is a directory";
    QTest::newRow("/dev/zero") << "/dev/zero" << 1024ull << QByteArray() << "is a character device";
    QTest::newRow("/dev/null, though it ends at once") << "/dev/null" << 1024ull << QByteArray() << "is a character device";
    QTest::newRow("no such file") << dir_.filePath("none") << 1024ull << QByteArray() << "No such file or directory";
    QTest::newRow("a file that reports no size") << "/proc/self/comm" << 1024ull << comm << QString();
    QTest::newRow("one that reports no size, beyond the cap") << "/proc/self/maps" << 16ull << QByteArray()
                                                              << "is larger than 16 bytes";
}

void TestInputFile::readWholeOrRefused()
{
    QFETCH(QString, path);
    QFETCH(qulonglong, cap);
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const std::string name = QFile::encodeName(path).toStdString();
    auto reading = std::async(std::launch::async, [&] { return read_input_file(name, cap); });
    if (reading.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        // Whatever it waits for, a writer that comes and goes ends the wait.
        const int writer = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        QFAIL("the reader waited instead of refusing the file");
    }
    const auto read = reading.get();
    if (const auto *refused = std::get_if<FileRefusal>(&read)) {
        QCOMPARE(QString::fromStdString(refused->reason), reason);
    } else {
        QVERIFY2(reason.isEmpty(), "read instead of refused");
        const std::string &got = std::get<std::string>(read);
        QCOMPARE(QByteArray(got.data(), qsizetype(got.size())), text);
    }
}

QTEST_MAIN(TestInputFile)
#include "tst_input_file.moc"
