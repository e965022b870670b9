// Start-up time and resident memory, measured from outside the program: a private virtual X
// display, no window manager, the program started with fork/exec, the clock stopped at the
// MapNotify of its first top-level window, VmRSS read from /proc at that moment, then the
// program killed. Kavrel is measured against a minimal Qt Widgets program with as many
// controls (the floor), alternating, in the same run; goals: within 1.1x on both. Kavrel
// Designer, a larger modern window, is measured against the same floor: within 1.3x in time,
// empty and, with --designer-file, opening a design file as a double click does.
//
//   kavrel-bench-startup [--runs N] [--display :N] [--app PATH] [--designer PATH]
//                        [--designer-file FILE] [--reference PATH]
//
// Two runs of one program differ by a few per cent here; passing the reference as --app shows
// how much on a given machine.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double goal_ratio = 1.1;
constexpr double designer_goal_ratio = 1.3;
constexpr auto map_timeout = std::chrono::seconds(20);

struct Options {
    int runs = 25;
    std::string display = ":53";
    std::string app = KAVREL_APP_PATH;  // empty until the application is part of the build
    std::string designer = KAVREL_DESIGNER_PATH;
    std::string reference = KAVREL_REFERENCE_PATH;
    std::string designer_file;  // a design the designer opens as it starts, or none
};

struct Sample {
    double ms;
    long rss_kib;
};

[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "kavrel-bench-startup: %s\n", why.c_str());
    std::exit(1);
}

void quiet_stdio()
{
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
}

// An Xvfb of our own, so nothing else draws on it and nothing else sees our windows.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string &display)
    {
        const std::string lock = "/tmp/.X" + display.substr(1) + "-lock";
        if (access(lock.c_str(), F_OK) == 0)
            die("display " + display + " is already in use; pick another with --display");
        server_ = fork();
        if (server_ == 0) {
            quiet_stdio();
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            if (waitpid(server_, nullptr, WNOHANG) == server_) {
                server_ = -1;
                die("Xvfb did not start on " + display);
            }
            connection_ = xcb_connect(display.c_str(), nullptr);
            if (!xcb_connection_has_error(connection_))
                return;
            xcb_disconnect(connection_);
            connection_ = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        die("Xvfb on " + display + " accepted no connection in 10 s");
    }

    ~VirtualDisplay()
    {
        if (connection_)
            xcb_disconnect(connection_);
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    xcb_connection_t *connection() const { return connection_; }

private:
    pid_t server_ = -1;
    xcb_connection_t *connection_ = nullptr;
};

long resident_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

class Watcher {
public:
    Watcher(xcb_connection_t *c, std::string display) : c_(c), display_(std::move(display))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        sync();
    }

    std::optional<Sample> measure(const std::string &program, const std::string &argument = {})
    {
        sync();  // the previous run's Unmap/Destroy must not be taken for this one's Map
        const auto start = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            quiet_stdio();
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            if (argument.empty())
                execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
            else
                execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        std::optional<Sample> sample;
        if (wait_for_map(pid, start + map_timeout)) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            sample = Sample{ms, resident_kib(pid)};
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return sample;
    }

private:
    void sync()
    {
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(c_))
            free(event);
    }

    bool wait_for_map(pid_t pid, Clock::time_point deadline)
    {
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c_)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                    reinterpret_cast<xcb_map_notify_event_t *>(event)->event == root_ &&
                                    !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect;
                free(event);
                if (mapped)
                    return true;
            }
            if (xcb_connection_has_error(c_))
                die("lost the connection to the virtual display");
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return false;
            poll(&fd, 1, 5);
        }
        return false;
    }

    xcb_connection_t *c_;
    std::string display_;
    xcb_window_t root_;
};

template <typename T> T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::string name;
    std::string path;
    std::string argument;
    std::vector<double> ms;
    std::vector<long> rss_kib;
};

void record(Watcher &watcher, Series &series)
{
    const auto sample = watcher.measure(series.path, series.argument);
    if (!sample)
        die(series.name + " (" + series.path + ") showed no window");
    series.ms.push_back(sample->ms);
    series.rss_kib.push_back(sample->rss_kib);
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--runs")
            o.runs = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--display")
            o.display = value;
        else if (flag == "--app")
            o.app = value;
        else if (flag == "--designer")
            o.designer = value;
        else if (flag == "--designer-file")
            o.designer_file = value;
        else if (flag == "--reference")
            o.reference = value;
        else
            die("unknown option " + flag);
    }
    if (argc % 2 == 0)
        die("options come in pairs: --runs N --display :N --app PATH --reference PATH");
    if (o.display.empty() || o.display[0] != ':')
        die("--display takes a local display such as :53");
    return o;
}

}  // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    VirtualDisplay display(options.display);
    Watcher watcher(display.connection(), options.display);

    std::vector<Series> series{{"reference", options.reference, {}, {}, {}}};
    if (!options.app.empty())
        series.push_back({"kavrel", options.app, {}, {}, {}});
    if (!options.designer.empty())
        series.push_back({"designer", options.designer, {}, {}, {}});
    if (!options.designer.empty() && !options.designer_file.empty())
        series.push_back({"designer+f", options.designer, options.designer_file, {}, {}});

    for (Series &s : series) {  // a first start fills the caches; not counted
        if (!watcher.measure(s.path, s.argument))
            die(s.name + " (" + s.path + ") showed no window");
    }
    for (int run = 0; run < options.runs; ++run) {
        // ABBA order, so a slow drift of the machine falls on both alike.
        if (run % 2 == 0) {
            for (Series &s : series)
                record(watcher, s);
        } else {
            for (auto s = series.rbegin(); s != series.rend(); ++s)
                record(watcher, *s);
        }
    }

    std::printf("start-up to first mapped window, %d runs each, display %s, %u cores\n",
                options.runs, options.display.c_str(), std::thread::hardware_concurrency());
    std::printf("%-10s %10s %10s %10s %14s\n", "program", "median ms", "min ms", "max ms",
                "median VmRSS");
    for (const Series &s : series) {
        std::printf("%-10s %10.1f %10.1f %10.1f %10.1f MiB\n", s.name.c_str(), median(s.ms),
                    *std::min_element(s.ms.begin(), s.ms.end()),
                    *std::max_element(s.ms.begin(), s.ms.end()), static_cast<double>(median(s.rss_kib)) / 1024.0);
    }
    if (series.size() < 2) {
        std::printf("kavrel is not part of this build: pass --app PATH to measure it\n");
        return 0;
    }
    for (std::size_t k = 1; k < series.size(); ++k) {
        const Series &s = series[k];
        const double time_ratio = median(s.ms) / median(series[0].ms);
        const double rss_ratio = static_cast<double>(median(s.rss_kib)) /
                                 static_cast<double>(median(series[0].rss_kib));
        if (s.name.starts_with("designer")) {
            std::printf("%s / reference: time %.2fx (goal <= %.1fx) %s, memory %.2fx\n",
                        s.name == "designer" ? "designer" : "designer with a file", time_ratio,
                        designer_goal_ratio, time_ratio <= designer_goal_ratio ? "met" : "MISSED", rss_ratio);
        } else {
            std::printf("kavrel / reference: time %.2fx, memory %.2fx (goal <= %.1fx on both) %s\n",
                        time_ratio, rss_ratio, goal_ratio,
                        time_ratio <= goal_ratio && rss_ratio <= goal_ratio ? "met" : "MISSED");
        }
    }
    return 0;
}
