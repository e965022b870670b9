// kavrel-calc batch measured from outside: time and peak resident memory of whole runs on
// generated inputs, each program started with fork/exec and its figures taken from wait4.
//
//   a million ordinary lines       against one process per calculation, in the same run
//   one line of 10 million commas  against the same program on an empty input (its floor)
//   one field of 100 MB            against the field's own length
//
//   kavrel-bench-batch [--calc PATH] [--lines N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double mib = 1024.0 * 1024.0;

// One finished run: wall time, the child's own peak resident memory, and its exit status.
struct Figures {
    double seconds;
    double peak_mib;
    int status;
};

[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "kavrel-bench-batch: %s\n", why.c_str());
    std::exit(1);
}

// One run of calc with args, input from the file in (or /dev/null), output to /dev/null.
Figures run(const std::string &calc, const std::vector<std::string> &args, const std::string &in)
{
    // execv wants a null-ended array of plain char pointers. They borrow from calc and args, which
    // outlive the call, and the array is built before the fork so that the child has only system
    // calls to make.
    std::vector<char *> argv{const_cast<char *>(calc.c_str())};
    for (const auto &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    // Taken before the fork, so the cost of starting the process is part of the figure.
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int input = open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
        const int null = open("/dev/null", O_WRONLY);
        // _exit, not exit: the child holds a copy of the parent's unflushed output, which exit
        // would write a second time.
        if (input < 0 || null < 0)
            _exit(127);
        dup2(input, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // Returns only on failure. The 127 then reaches the parent as an ordinary status, which no
        // verdict accepts.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage{};
    // wait4 reports this one child's usage, where getrusage would give the largest of all children
    // so far. A child ended by a signal has no exit status and stops the benchmark here.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        die("could not run " + calc);
    const std::chrono::duration<double> took = Clock::now() - start;
    // Linux gives ru_maxrss in units of 1024 bytes: 2048 becomes 2 MiB.
    return {took.count(), static_cast<double>(usage.ru_maxrss) * 1024 / mib, WEXITSTATUS(status)};
}

void write_file(const std::string &path, const std::string &head, char fill, std::size_t count,
                const std::string &tail)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        die("cannot write " + path);
    // Written in pieces of 1 MiB so that the benchmark never holds the whole field: 100,000,000
    // characters go out as 95 full pieces and one of 385,280.
    const std::string chunk(1 << 20, fill);
    std::fputs(head.c_str(), f);
    for (std::size_t left = count; left > 0;) {
        const std::size_t n = std::min(left, chunk.size());
        std::fwrite(chunk.data(), 1, n, f);
        left -= n;
    }
    std::fputs(tail.c_str(), f);
    // Closing writes out what is still buffered, so a full disk may show only now.
    if (std::fclose(f) != 0)
        die("cannot write " + path);
}

void write_lines(const std::string &path, long lines)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        die("cannot write " + path);
    // A fixed seed, so the same build writes the same lines each time and runs can be compared.
    std::mt19937 random(1);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // The heading comes on top of the count: a million lines make a file of 1,000,001.
    std::fputs("r1,r2,ra,rb,rc,rd,switches\n", f);
    for (long k = 0; k < lines; ++k) {
        std::string switches;
        // Each switch is on about half the time, so the last column ranges from empty to "ABCD".
        for (const char letter : {'A', 'B', 'C', 'D'}) {
            if (between(0, 1))
                switches += letter;
        }
        std::fprintf(f, "%d,%d,%d,%d,%d,%d,%s\n", between(100, 999), between(100, 9999),
                     between(1000, 99999), between(1000, 99999), between(1000, 99999),
                     between(1000, 99999), switches.c_str());
    }
    if (std::fclose(f) != 0)
        die("cannot write " + path);
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

}  // namespace

int main(int argc, char **argv)
{
    std::string calc = KAVREL_CALC_PATH;
    long lines = 1000000;
    // Options come in pairs; the bound keeps argv[k + 1] inside the list.
    for (int k = 1; k + 1 < argc; k += 2) {
        if (std::strcmp(argv[k], "--calc") == 0)
            calc = argv[k + 1];
        else if (std::strcmp(argv[k], "--lines") == 0)
            lines = std::atol(argv[k + 1]);
        else
            die(std::string("unknown option ") + argv[k]);
    }
    // mkdtemp writes the folder's name over the X's in place. dir points into this string, which
    // must therefore stay unchanged until the folder is removed.
    std::string dir_template = std::filesystem::temp_directory_path() / "kavrel-bench-batch-XXXXXX";
    const char *dir = mkdtemp(dir_template.data());
    if (!dir)
        die("no temporary folder");
    const std::string ordinary = std::string(dir) + "/lines.csv";
    const std::string commas = std::string(dir) + "/commas.csv";
    const std::string field = std::string(dir) + "/field.csv";
    constexpr std::size_t comma_count = 10000000;
    constexpr std::size_t field_length = 100000000;
    write_lines(ordinary, lines);
    // The line of commas sits between two ordinary ones, and its verdict below expects status 1.
    write_file(commas, "220,2200,1,1,1,1,\n", ',', comma_count, "\n220,2200,1,1,1,1,A\n");
    // The zeros run straight into "220", making one number with a very long lead; its verdict
    // expects status 0.
    write_file(field, "", '0', field_length, "220,2200,1,1,1,1,\n");

    constexpr int calls = 200;
    // The fastest run is kept whole, so its time, peak and status belong together.
    auto batch = run(calc, {"batch"}, ordinary);
    for (int k = 0; k < 2; ++k) {  // the best of three: others' work on the machine only adds
        const auto again = run(calc, {"batch"}, ordinary);
        if (again.seconds < batch.seconds)
            batch = again;
    }
    const auto start = Clock::now();
    for (int k = 0; k < calls; ++k)
        run(calc, {"--r1", "240", "--r2", "4700", "--sa", "--sc"}, {});
    const std::chrono::duration<double> separate = Clock::now() - start;
    // Nanoseconds for one line: 0.5 s over a million lines is 500 ns. Against 200 calls taking 0.2
    // s, or 1,000,000 ns each, the share printed is 0.00050.
    const double per_line = batch.seconds / static_cast<double>(lines) * 1e9;
    const double per_call = separate.count() / calls * 1e9;
    std::printf("batch, %ld lines: %.2f s (goal: well under 1 s, %s), %.0f ns a line, peak %.1f MiB\n",
                lines, batch.seconds, verdict(batch.seconds < 1 && batch.status == 0), per_line,
                batch.peak_mib);
    std::printf("  one process per calculation: %.0f ns a call; batch takes %.5f of that time\n",
                per_call, per_line / per_call);

    // No input file means /dev/null, so this peak is what the program needs before any data.
    const auto floor = run(calc, {"batch"}, {});
    const auto many = run(calc, {"batch"}, commas);
    // Peaks are printed in MiB but judged in bytes against decimal megabytes: 32 MB is about 30.5
    // MiB, so a printed 31.0 does not meet the goal.
    std::printf("one line of 10 million commas: peak %.1f MiB (goal: under 32 MB, %s), "
                "%.2f s; the same program on an empty input: %.1f MiB, %.2fx that\n",
                many.peak_mib, verdict(many.peak_mib * mib < 32e6 && many.status == 1),
                many.seconds, floor.peak_mib, many.peak_mib / floor.peak_mib);

    const auto big = run(calc, {"batch"}, field);
    // About 95.4 MiB; the limit of 150 MB is thus 1.5 times the field.
    const double field_mib = static_cast<double>(field_length) / mib;
    std::printf("one field of 100 MB: peak %.1f MiB (goal: under 150 MB, %s), %.2f s; "
                "%.2fx the field's own length\n",
                big.peak_mib, verdict(big.peak_mib * mib < 150e6 && big.status == 0), big.seconds,
                big.peak_mib / field_mib);

    // The files go first, since rmdir removes only an empty folder.
    for (const auto &path : {ordinary, commas, field})
        std::remove(path.c_str());
    rmdir(dir);
    // The status is 0 even when a goal is not met; the verdicts are only in the printed text.
    return 0;
}
