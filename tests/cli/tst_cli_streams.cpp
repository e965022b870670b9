// kavrel-calc and its standard streams, run against the built program with each stream set up
// by hand: output that cannot be written (a full device, a closed descriptor) is an error for
// every command, a pipe whose reader has gone ends the program quietly by SIGPIPE as it ends
// any filter, batch stops at the first failed write, a read error names its stream, and batch stays small on hostile input under a hard memory limit.

#include <QtTest>

#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Sink {
    file,         // a file that is read back afterwards
    full,         // /dev/full: every write fails with ENOSPC
    closed_pipe,  // a pipe whose reading end is closed
    closed,       // no descriptor at all
};

struct Setup {
    Sink out = Sink::file;
    QString input;        // the file or directory on standard input; none: closed
    rlim_t address_space = RLIM_INFINITY;
    bool ignore_sigpipe = false;  // as a parent that ignores it passes it on
};

struct Child {
    int status = -1;  // the exit status, or -1 where the program did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    QByteArray out;
    QByteArray err;
    off_t input_read = -1;  // how far the program read its input
};

class Scratch {
public:
    QString path(const QString &name) const { return dir_.filePath(name); }

    QString file(const QString &name, const QByteArray &data) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return {};
        return f.fileName();
    }

private:
    QTemporaryDir dir_;
};

int open_cloexec(const QString &path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
}

QByteArray read_all(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the program directly (fork and exec, no shell) with its streams as setup says.
Child run(const QStringList &args, const Setup &setup, const Scratch &scratch)
{
    std::vector<QByteArray> storage{QByteArrayLiteral(KAVREL_CALC)};
    for (const QString &arg : args)
        storage.push_back(arg.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const QString out_path = scratch.path("stdout");
    const QString err_path = scratch.path("stderr");
    const int in = setup.input.isEmpty() ? -1 : open_cloexec(setup.input, O_RDONLY);
    const int out = open_cloexec(out_path, O_WRONLY | O_CREAT | O_TRUNC);
    const int err = open_cloexec(err_path, O_WRONLY | O_CREAT | O_TRUNC);
    const int full = open_cloexec("/dev/full", O_WRONLY);
    int pipe_ends[2] = {-1, -1};
    if (setup.out == Sink::closed_pipe && ::pipe2(pipe_ends, O_CLOEXEC) == 0)
        ::close(pipe_ends[0]);  // nobody will ever read
    const struct rlimit limit{setup.address_space, setup.address_space};

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        if (in >= 0)
            ::dup2(in, STDIN_FILENO);
        else
            ::close(STDIN_FILENO);
        switch (setup.out) {
        case Sink::file: ::dup2(out, STDOUT_FILENO); break;
        case Sink::full: ::dup2(full, STDOUT_FILENO); break;
        case Sink::closed_pipe: ::dup2(pipe_ends[1], STDOUT_FILENO); break;
        case Sink::closed: ::close(STDOUT_FILENO); break;
        }
        ::dup2(err, STDERR_FILENO);
        ::signal(SIGPIPE, setup.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        ::setrlimit(RLIMIT_AS, &limit);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Child child;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status))
            child.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            child.signal = WTERMSIG(status);
    }
    if (in >= 0)
        child.input_read = ::lseek(in, 0, SEEK_CUR);  // the child shared this file offset
    for (const int fd : {in, out, err, full, pipe_ends[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
    child.out = read_all(out_path);
    child.err = read_all(err_path);
    return child;
}

QByteArray rows(int count)
{
    QByteArray out = "r1,r2,ra,rb,rc,rd,switches\n";
    for (int k = 0; k < count; ++k)
        out += "220,2200,10000,10000,10000,10000,A\n";
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(Sink)

class TestCliStreams : public QObject {
    Q_OBJECT

private slots:
    void failedWrite_data();
    void failedWrite();
    void batchStopsAtTheFirstFailedWrite_data();
    void batchStopsAtTheFirstFailedWrite();
    void readError_data();
    void readError();
    void outputThatWorks();
    void batchMemory_data();
    void batchMemory();
    void jobsBeyondWhatMemoryAllows();

private:
    Scratch scratch_;
};

void TestCliStreams::failedWrite_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Sink>("sink");
    QTest::addColumn<bool>("ignore_sigpipe");
    QTest::addColumn<QByteArray>("err");  // empty: ended quietly by SIGPIPE

    const struct {
        const char *name;
        QStringList args;
        QByteArray input;
    } commands[] = {
        {"plain call", {}, {}},
        {"--table", {"--table"}, {}},
        {"--read", {"--read", "10k"}, {}},
        {"--help", {"--help"}, {}},
        {"--version", {"--version"}, {}},
        {"steps", {"steps"}, {}},
        {"steps as JSON", {"steps", "--format", "json"}, {}},
        {"design", {"design", "--vout", "13.75"}, {}},
        {"design as CSV", {"design", "--vout", "13.75", "--format", "csv"}, {}},
        {"batch --help", {"batch", "--help"}, {}},
        {"batch, 10 rows", {"batch"}, rows(10)},
        {"batch, 2000 rows", {"batch"}, rows(2000)},  // more than one buffer's worth
    };
    const struct {
        const char *name;
        Sink sink;
        bool ignore_sigpipe;
        const char *reason;  // nothing: a reader that went away
    } sinks[] = {
        {"/dev/full", Sink::full, false, "No space left on device"},
        {"closed descriptor", Sink::closed, false, "Bad file descriptor"},
        {"closed pipe", Sink::closed_pipe, false, nullptr},
        {"closed pipe, SIGPIPE ignored by the parent", Sink::closed_pipe, true, nullptr},
    };
    for (const auto &sink : sinks) {
        for (const auto &command : commands) {
            QTest::addRow("%s, %s", command.name, sink.name)
                << command.args << command.input << sink.sink << sink.ignore_sigpipe
                << (sink.reason ? QByteArray("kavrel-calc: write error: ") + sink.reason + '\n' : QByteArray());
        }
    }
}

void TestCliStreams::failedWrite()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(Sink, sink);
    QFETCH(bool, ignore_sigpipe);
    QFETCH(QByteArray, err);
    const Child r = run(args, {sink, scratch_.file("input", input), RLIM_INFINITY, ignore_sigpipe}, scratch_);
    QCOMPARE(r.err, err);
    if (err.isEmpty())
        QCOMPARE(r.signal, SIGPIPE);
    else
        QCOMPARE(r.status, 1);
}

void TestCliStreams::batchStopsAtTheFirstFailedWrite_data()
{
    QTest::addColumn<Sink>("sink");
    QTest::newRow("/dev/full") << Sink::full;
    QTest::newRow("closed pipe") << Sink::closed_pipe;
    QTest::newRow("closed descriptor") << Sink::closed;
}

void TestCliStreams::batchStopsAtTheFirstFailedWrite()
{
    QFETCH(Sink, sink);
    const QByteArray input = rows(100000);  // 3.6 MB
    const Child r = run({"batch"}, {sink, scratch_.file("input", input)}, scratch_);
    if (sink == Sink::closed_pipe) {
        QCOMPARE(r.signal, SIGPIPE);
        QCOMPARE(r.err, QByteArray());
    } else {
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith("kavrel-calc: write error: "), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
    }
    // It read no further than a few buffers past the point where its output failed.
    QVERIFY2(r.input_read >= 0 && r.input_read < input.size() / 8,
             qPrintable(QString::number(r.input_read)));
}

void TestCliStreams::readError_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("a directory") << QDir::tempPath()
                                 << QByteArray("kavrel-calc: read error: standard input: Is a directory\n");
    QTest::newRow("closed") << QString()
                            << QByteArray("kavrel-calc: read error: standard input: Bad file descriptor\n");
}

void TestCliStreams::readError()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, err);
    const Child r = run({"batch"}, {Sink::file, input}, scratch_);
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray("r1,r2,ra,rb,rc,rd,switches,radj,vout,error\n"));
}

void TestCliStreams::outputThatWorks()
{
    // The same set-up with a file that takes the output: success, everything there.
    const Child plain = run({}, {Sink::file, {}}, scratch_);
    QCOMPARE(plain.status, 0);
    QCOMPARE(plain.out, QByteArray("Radj (ohm) 2200.00\nVout (V) 13.75\n"));
    QVERIFY(plain.err.isEmpty());

    const Child batch = run({"batch"}, {Sink::file, scratch_.file("input", rows(2000))}, scratch_);
    QCOMPARE(batch.status, 0);
    QCOMPARE(batch.out.count('\n'), 2001);
    QVERIFY(batch.out.endsWith("220,2200,10000,10000,10000,10000,A,1803.28,11.50,\n"));
    QVERIFY(batch.err.isEmpty());
}

void TestCliStreams::batchMemory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("middle");  // one line between two good ones
    QTest::addColumn<int>("repeat");         // how many times middle is written
    QTest::addColumn<qint64>("limit");       // bytes of address space
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("row");     // what the middle line becomes, after its fields

    constexpr qint64 mb = 1 << 20;
    // The 7 fields echoed are empty; the rest are only counted.
    QTest::newRow("10 million commas in 32 MB") << "commas" << QByteArray(1 << 20, ',') << 10
                                                << 32 * mb << 1 << QByteArray(",,,malformed");
    // Leading zeros do not change the value: the field reads as 220.
    QTest::newRow("a 100 MB field in 150 MB") << "field" << QByteArray(1 << 20, '0') << 100
                                              << 150 * mb << 0 << QByteArray(",2200,1,1,1,1,,2200.00,13.75,");
}

void TestCliStreams::batchMemory()
{
#ifdef KAVREL_SANITIZED
    QSKIP("a sanitizer reserves far more address space than any limit here allows");
#endif
    QFETCH(QString, name);
    QFETCH(QByteArray, middle);
    QFETCH(int, repeat);
    QFETCH(qint64, limit);
    QFETCH(int, status);
    QFETCH(QByteArray, row);

    const QString path = scratch_.path(name);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("220,2200,1,1,1,1,\n");
        for (int k = 0; k < repeat; ++k)
            QVERIFY(f.write(middle) == middle.size());
        f.write(name == "field" ? "220,2200,1,1,1,1,\n" : "\n");
        f.write("220,2200,1,1,1,1,A\n");
    }
    const Child r = run({"batch"}, {Sink::file, path, static_cast<rlim_t>(limit)}, scratch_);
    QCOMPARE(r.status, status);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), 5);  // the header, three rows, and nothing after the last line feed
    QCOMPARE(lines[1], QByteArray("220,2200,1,1,1,1,,2200.00,13.75,"));
    QVERIFY(lines[2].endsWith(row));
    QCOMPARE(lines[3], QByteArray("220,2200,1,1,1,1,A,1.00,1.26,"));
    if (status != 0)
        QVERIFY2(r.err.startsWith("kavrel-calc: batch: line 2: malformed: 10485761 fields"), r.err.constData());
}

void TestCliStreams::jobsBeyondWhatMemoryAllows()
{
#ifdef KAVREL_SANITIZED
    QSKIP("a sanitizer reserves far more address space than any limit here allows");
#endif
    // 256 blocks of boards, so that all 256 jobs are asked for; in 64 MB only a few threads
    // find room for their stacks. The run goes on with those and gives the same bytes.
    const QStringList args{"steps", "--cumulative", "--tolerance", "1", "--format", "csv",
                           "--monte-carlo", "2097152", "--jobs"};
    const Child one = run(args + QStringList{"1"}, {}, scratch_);
    QCOMPARE(one.status, 0);
    const Child many = run(args + QStringList{"256"}, {Sink::file, {}, 64 << 20}, scratch_);
    QVERIFY2(many.err.isEmpty(), many.err.constData());
    QCOMPARE(many.status, 0);
    QCOMPARE(many.out, one.out);
}

QTEST_GUILESS_MAIN(TestCliStreams)
#include "tst_cli_streams.moc"
