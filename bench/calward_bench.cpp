// Measures calward's start-up cost, memory, idle CPU, terminal traffic and key latency, and
// prints the figures beside their goals. Figures only: nothing here passes or fails.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace {

using namespace std::chrono_literals;
using calward::e2e::Key;
using calward::e2e::Session;
using calward::e2e::SessionOptions;
using SteadyClock = std::chrono::steady_clock;

struct Options {
    std::string calward;         // the release binary
    std::string dynamicCalward;  // the same program linked dynamically, for comparison (optional)
    std::string readableRtc;     // the program on a kernel with a readable hardware clock (optional)
    std::string packaged;        // the program built with the Debian package's flags (optional)
    std::string valgrind = "valgrind";
};

// --- child processes without a terminal -------------------------------------------------------

struct ChildResult {
    // The exit status, or 128 plus the signal number for a killed child, as shells report it. It
    // stays -1 when the temporary file, the fork or the wait failed, and memory and CPU then stay
    // zero.
    int status = -1;
    long maxRssKilobytes = 0;
    double cpuMilliseconds = 0;
    std::string standardError;
};

// Runs argv with standard input and output on /dev/null, no controlling terminal, standard
// error captured; like a boot script whose output goes nowhere.
ChildResult runDetached(const std::vector<std::string>& argv) {
    ChildResult result;
    char errorPath[] = "/tmp/calward-bench-XXXXXX";
    // mkstemp writes the name it chose over the six X, so the array must be writable; the same
    // name serves below to read the file back and to remove it.
    int errorFd = mkstemp(errorPath);
    if (errorFd < 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        // A new session starts without a controlling terminal, so opening /dev/tty fails in the
        // child as well. setsid works here because a freshly forked child does not lead a process
        // group.
        setsid();
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp failed. _exit leaves alone the stdio buffers copied from the
        // parent, which exit would flush a second time; 127 is the shell's status for a command
        // not found.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 hands over the resource usage of this one child, where getrusage(RUSAGE_CHILDREN)
    // would mix in the children waited for earlier. There is no timeout: a child that does not end
    // holds the benchmark here.
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.maxRssKilobytes = usage.ru_maxrss;
        // User and system time together, so 1,500 us of user time and 500 us of system time give
        // 2.0 ms.
        result.cpuMilliseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    }
    // Opened by name to get a file offset of its own: errorFd shares its offset with the child's
    // standard error, which stands past whatever the child wrote.
    std::ifstream errors(errorPath);
    std::stringstream text;
    text << errors.rdbuf();
    result.standardError = text.str();
    close(errorFd);
    unlink(errorPath);
    return result;
}

// Instructions executed by the whole run, as callgrind counts them (the dynamic loader included);
// in this environment only, when one is given.
std::optional<long long> instructions(const Options& options, std::vector<std::string> argv,
                                      const std::vector<std::string>& environment = {}) {
    argv.insert(argv.begin(), {options.valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null"});
    if (!environment.empty()) {
        argv.insert(argv.begin(), environment.begin(), environment.end());
        argv.insert(argv.begin(), {"env", "-i"});
    }
    ChildResult run = runDetached(argv);
    std::size_t at = run.standardError.find("Collected : ");
    if (at == std::string::npos) return std::nullopt;
    return std::stoll(run.standardError.substr(at + 12));
}

// --- a running child in a pseudo terminal -----------------------------------------------------

// CPU time the process has used, in milliseconds (the scheduler's own count, in nanoseconds).
std::optional<double> cpuMilliseconds(pid_t pid) {
    // The first number in the file is the time spent on a CPU: 2,500,000 ns gives 2.5 ms. For a
    // process that no longer exists the file does not open and the result is empty.
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    long long nanoseconds = 0;
    if (schedstat >> nanoseconds) return nanoseconds / 1e6;
    return std::nullopt;
}

// The peak resident set so far, in kilobytes.
std::optional<long> peakRssKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmHWM is a high-water mark, so it covers the start as well as the present moment. stol
        // skips the blanks after the six-character label and stops before the unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

// Waits for the text alone and does not ask whether the program is ready for a key;
// shownAndWaiting does both. A timeout is reported on standard error, and the caller decides which
// row to write for it.
bool waitFor(Session& session, std::string_view text, std::chrono::milliseconds timeout = 10s) {
    auto result = session.waitForText(text, timeout);
    if (!result) std::cerr << "bench: " << result.message() << "\n";
    return static_cast<bool>(result);
}

SessionOptions ptyOptions(const Options& options) {
    SessionOptions session;
    session.program = options.calward;
    return session;
}

// From the alarm of a flat-battery boot to the correction screen, through its three notes.
// The text shows and the program waits for a key: one pressed earlier may go in a keyboard flush.
bool shownAndWaiting(Session& session, std::string_view text, std::chrono::milliseconds timeout = 10s) {
    auto result = calward::e2e::waitingWith(session, text, timeout);
    if (!result) std::cerr << "bench: " << result.message() << "\n";
    return static_cast<bool>(result);
}

// Needs a session started on a bad date, such as --simulate-date=1980-01-01. Every note is awaited
// before its key is sent, so a key cannot land on the wrong one. Returns false at the first text
// that does not come, leaving *drawBytes as it was; drawBytes may be null.
bool openCorrectionScreen(Session& session, std::size_t* drawBytes) {
    if (!shownAndWaiting(session, "Press any key")) return false;
    session.press(Key::Enter);
    if (!shownAndWaiting(session, "This program was started by a system date error")) return false;
    session.press(Key::Enter);
    if (!shownAndWaiting(session, "Navigation Note")) return false;
    session.press(Key::Enter);
    if (!shownAndWaiting(session, "View Program Information Now?")) return false;
    // Marked before the key goes out, so that no byte of the answer escapes the count.
    std::size_t mark = session.outputMark();
    session.press(Key::Escape);
    if (!waitFor(session, "Enter correct date")) return false;
    session.readFor(300ms);  // the rest of the draw
    if (drawBytes != nullptr) *drawBytes = session.outputSince(mark).size();
    return true;
}

// --- the figures --------------------------------------------------------------------------------

struct Row {
    std::string what;
    std::string figure;
    std::string goal;
    std::string verdict;  // "met", "missed" or "-" when no goal is set
};

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string thousands(long long value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: 1234567 gets one
        // before the 2 and one before the 5. The test for i > 0 keeps 123 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

int realYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// The local date `daysBack` days before today, as the history file holds a date: counted in
// calendar days (a day of a clock change is not 24 hours long).
std::string isoDateDaysBack(int daysBack) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_mday -= daysBack;
    local.tm_hour = 12;  // midday: no clock change moves it to another day
    local.tm_isdst = -1;
    const std::time_t then = std::mktime(&local);
    localtime_r(&then, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// A good boot as the units run it (`calward --boot --history=FILE`, the package's settings
// file): once with the history of an earlier boot (the day before, so the judgement writes
// it), as most boots find it, and once with today's (nothing to write). The packaged build
// against its goal, the release build beside it.
void bootAsTheUnitsRunIt(const Options& options, long long trueCount, std::vector<Row>& rows) {
    char folder[] = "/tmp/calward-bench-history-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        rows.push_back({"instructions: calward --boot --history", "no temporary folder", "", "-"});
        return;
    }
    const std::string history = std::string(folder) + "/last-good-date";
    struct Build {
        std::string label;
        std::string path;
        bool goal;
    };
    std::vector<Build> builds;
    if (!options.packaged.empty()) builds.push_back({"calward as packaged", options.packaged, true});
    builds.push_back({"calward release build", options.calward, false});
    struct State {
        std::string label;
        int daysBack;
    };
    const State states[] = {{"history of the day before, written", 1}, {"history of today, not written", 0}};
    constexpr double Goal = 0.9;
    auto add = [&](const std::string& what, std::optional<long long> count, long long reference, bool goal) {
        if (!count) {
            rows.push_back({what, "not measured", "", "-"});
            return;
        }
        const double ratio = static_cast<double>(*count) / static_cast<double>(reference);
        rows.push_back({what, thousands(*count) + " (" + fixed(ratio, 2) + " x /bin/true)",
                        goal ? "<= 0.9 x /bin/true" : "", goal ? (ratio <= Goal ? "met" : "missed") : "-"});
    };
    for (const Build& build : builds) {
        for (const State& state : states) {
            std::ofstream(history) << isoDateDaysBack(state.daysBack) << "\n";
            add("instructions: " + build.label + " --boot --history (" + state.label + ")",
                instructions(options, {build.path, "--boot", "--history=" + history}), trueCount, build.goal);
        }
    }
    // The environment systemd gives calward.service (its settings file read, a console on
    // tty1), which is much smaller than a shell's: glibc's start-up reads every variable, in
    // calward and /bin/true alike.
    const std::vector<std::string> unitEnvironment{
        "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
        "LANG=C.UTF-8",
        "INVOCATION_ID=4d1c9f3e8b0a4f6e9d2c7b5a3e1f0c8d",
        "TERM=linux",
        "SYSTEMD_EXEC_PID=412",
        "STATE_DIRECTORY=/var/lib/calward",
        "RUNTIME_DIRECTORY=/run/calward",
        "CALWARD_OPTIONS=--history=/var/lib/calward/last-good-date",
    };
    std::optional<long long> unitTrue = instructions(options, {"/bin/true"}, unitEnvironment);
    if (unitTrue) {
        rows.push_back({"instructions: /bin/true, in the unit's environment", thousands(*unitTrue), "", "-"});
        std::ofstream(history) << isoDateDaysBack(1) << "\n";
        add("instructions: " + builds.front().label + " --boot --history (" + states[0].label + "), in the unit's environment",
            instructions(options, {builds.front().path, "--boot", "--history=" + history}, unitEnvironment), *unitTrue,
            builds.front().goal);
    }
    unlink(history.c_str());
    rmdir(folder);
}

void bootInstructions(const Options& options, std::vector<Row>& rows) {
    std::optional<long long> trueCount = instructions(options, {"/bin/true"});
    std::optional<long long> dateCount = instructions(options, {"date", "+%Y"});
    if (!trueCount) {
        rows.push_back({"instructions: /bin/true", "valgrind not usable", "", "-"});
        return;
    }
    auto add = [&](const std::string& what, std::optional<long long> count, bool goal) {
        if (!count) {
            rows.push_back({what, "not measured", "", "-"});
            return;
        }
        double ratio = static_cast<double>(*count) / static_cast<double>(*trueCount);
        std::string figure = thousands(*count) + " (" + fixed(ratio, 2) + " x /bin/true";
        if (dateCount)
            figure += ", " + fixed(static_cast<double>(*count) / static_cast<double>(*dateCount), 2) + " x date";
        figure += ")";
        rows.push_back({what, figure, goal ? "<= /bin/true" : "", goal ? (ratio <= 1.0 ? "met" : "missed") : "-"});
    };
    add("instructions: /bin/true", trueCount, false);
    add("instructions: date +%Y", dateCount, false);
    const bool realClockGood = realYear() >= 1999 && realYear() <= 2030;
    struct Binary {
        std::string label;
        std::string path;
        bool goal;
    };
    std::vector<Binary> binaries{{"calward", options.calward, true}};
    if (!options.dynamicCalward.empty())
        binaries.push_back({"calward linked dynamically", options.dynamicCalward, false});
    for (const Binary& binary : binaries) {
        add("instructions: " + binary.label + " --simulate-date=2030-12-31",
            instructions(options, {binary.path, "--simulate-date=2030-12-31"}), binary.goal);
        if (realClockGood) {
            add("instructions: " + binary.label + " (real clock, good year)", instructions(options, {binary.path}),
                binary.goal);
        }
    }
    if (!realClockGood)
        rows.push_back({"instructions: calward (real clock)", "skipped: the real year is not good", "", "-"});
    if (realClockGood) bootAsTheUnitsRunIt(options, *trueCount, rows);
    // This host has no /dev/rtc0: the read of a hardware clock is made up, with its system calls.
    if (!options.readableRtc.empty() && realClockGood) {
        add("instructions: calward, readable hardware clock in UTC (real clock, good year)",
            instructions(options, {options.readableRtc}), true);
        add("instructions: calward, readable hardware clock on local time (real clock, good year)",
            instructions(options, {options.readableRtc, "local"}), true);
    }
}

void peakMemory(const Options& options, std::vector<Row>& rows) {
    ChildResult reference = runDetached({"/bin/true"});
    ChildResult good = runDetached({options.calward, "--simulate-date=2030-12-31"});
    rows.push_back({"peak RSS: /bin/true", std::to_string(reference.maxRssKilobytes) + " kB", "", "-"});
    // The exit status stands beside the memory so that a run that never got going shows: 127, for
    // instance, when the binary could not be executed.
    rows.push_back({"peak RSS: good-date run (no terminal)",
                    std::to_string(good.maxRssKilobytes) + " kB, exit " + std::to_string(good.status), "", "-"});
    rows.push_back({"CPU: whole good-date run (no terminal)", fixed(good.cpuMilliseconds, 3) + " ms", "", "-"});
    // The correction screen needs a terminal and keys, so this figure comes from a second run
    // inside a pseudo terminal and from /proc instead of wait4.
    Session session({"--simulate-date=1980-01-01"}, ptyOptions(options));
    if (!openCorrectionScreen(session, nullptr)) {
        rows.push_back({"peak RSS: correction screen", "not reached", "", "-"});
        return;
    }
    // Read while the program still waits, before the Escape below, because the /proc entry goes
    // away with the process.
    std::optional<long> peak = peakRssKilobytes(session.pid());
    rows.push_back({"peak RSS: correction screen open", peak ? std::to_string(*peak) + " kB" : "unknown", "", "-"});
    session.press(Key::Escape);
}

// CPU used by the waiting program over `span`, measured from when `shown` appears.
void idleCpu(const Options& options, std::vector<Row>& rows, const std::string& what,
             const std::vector<std::string>& args, std::string_view shown, std::chrono::milliseconds span) {
    Session session(args, ptyOptions(options));
    if (!waitFor(session, shown)) {
        rows.push_back({what, "not reached", "< 10 ms", "-"});
        return;
    }
    // This first reading holds the whole start-up cost. It gets a row of its own and is subtracted
    // below, so that the idle figure covers the waiting alone.
    std::optional<double> before = cpuMilliseconds(session.pid());
    if (before)
        rows.push_back({"CPU: start until " + std::string(shown) + " shows", fixed(*before, 3) + " ms", "", "-"});
    session.readFor(span);
    std::optional<double> after = cpuMilliseconds(session.pid());
    // Either reading may be missing, for instance when the program ended during the wait; a
    // difference would then mean nothing.
    if (!before || !after) {
        rows.push_back({what, "unknown", "< 10 ms", "-"});
        return;
    }
    double used = *after - *before;
    // The goal is the same 10 ms whatever the span, so a longer span makes it stricter: over 29 s
    // it allows about 0.03 % of one CPU.
    rows.push_back({what, fixed(used, 3) + " ms CPU over " + std::to_string(span.count() / 1000) + " s", "< 10 ms",
                    used < 10.0 ? "met" : "missed"});
    session.press(Key::Escape);
    session.waitForExit(5s);
}

// Bytes with the control characters spelled out, for looking at what a key costs.
std::string quotedBytes(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        // char may be signed, and a UTF-8 byte such as 0xE2 would then be negative and pass for a
        // control character. As unsigned it goes through unchanged.
        auto b = static_cast<unsigned char>(c);
        if (b == 0x1B) {
            text += "\\e";
        } else if (b < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            text += hex;
        } else {
            text += c;
        }
    }
    return text;
}

// Takes its values by copy, so sorting leaves the caller's order alone. An even count averages the
// middle two: 1, 2, 3, 10 gives 2.5. No values give 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The nearest rank, with p between 0 and 1: for 100 values and p = 0.9 this is 0.9 * 99 + 0.5
    // = 89.6, cut to index 89, the 90th smallest.
    auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void typing(const Options& options, std::vector<Row>& rows) {
    Session session({"--simulate-date=1980-01-01"}, ptyOptions(options));
    std::size_t drawBytes = 0;
    if (!openCorrectionScreen(session, &drawBytes)) {
        rows.push_back({"terminal bytes: correction screen drawn", "not reached", "", "-"});
        return;
    }
    rows.push_back({"terminal bytes: correction screen drawn (after the last note)",
                    thousands(static_cast<long long>(drawBytes)), "", "-"});
    std::optional<calward::e2e::ScreenPosition> field = session.find("Enter correct date");
    if (!field) return;
    const int row = field->row;

    // Digits and Backspace in turn, so the field never fills and nothing is checked.
    std::vector<double> latencies;
    std::vector<double> digitBytes;
    std::vector<double> backspaceBytes;
    for (int i = 0; i < 100; ++i) {
        const bool digit = i % 2 == 0;
        // The row's text before the key is what the wait below compares against, so each key must
        // change the row visibly.
        const std::string before = session.rowText(row);
        // The mark and the clock are both taken before the key is sent; taken later, they could
        // miss the first bytes or part of the delay.
        const std::size_t mark = session.outputMark();
        const auto sent = SteadyClock::now();
        if (digit) {
            // Runs through 1 to 9 and starts again: i = 0 sends 1, i = 16 sends 9, i = 18 sends 1.
            // The Backspace on the odd turns takes each digit out again.
            session.sendKeys(std::string(1, static_cast<char>('1' + (i / 2) % 9)));
        } else {
            session.press(Key::Backspace);
        }
        auto shown = session.waitUntil([&] { return session.rowText(row) != before; }, "the typed key", 5s);
        const auto seen = SteadyClock::now();
        // A key that never shows ends the loop, and the rows below are made from the keys so far;
        // the latency row names how many there were.
        if (!shown) {
            std::cerr << "bench: " << shown.message() << "\n";
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(seen - sent).count());
        // Comes after the time was taken, so these 15 ms count towards the bytes but not the
        // latency.
        session.readFor(15ms);  // whatever else the key sends (the cursor)
        (digit ? digitBytes : backspaceBytes).push_back(static_cast<double>(session.outputSince(mark).size()));
        // The first two turns are one digit and one Backspace, which is a sample of each kind.
        if (std::getenv("CALWARD_BENCH_SHOW_BYTES") != nullptr && i < 2)
            std::cerr << quotedBytes(session.outputSince(mark)) << "\n";
    }
    rows.push_back({"terminal bytes per typed digit (median)", fixed(median(digitBytes), 0), "", "-"});
    rows.push_back({"terminal bytes per Backspace (median)", fixed(median(backspaceBytes), 0), "", "-"});
    rows.push_back({"key-to-screen latency, " + std::to_string(latencies.size()) + " keys (median / 90th)",
                    fixed(median(latencies), 3) + " ms / " + fixed(percentile(latencies, 0.9), 3) + " ms", "", "-"});
    session.press(Key::Escape);
}

// --- CPU per key, beside whiptail's input box -------------------------------------------------

std::string screenText(const Session& session) {
    std::string text;
    for (int row = 1; row <= session.rows(); ++row) text += session.rowText(row);
    return text;
}

// The CPU a program uses for `keys` keys typed in its input field, a digit then Backspace in
// turn, each sent once the one before has shown: microseconds a key, or none.
std::optional<double> cpuPerKey(Session& session, int keys) {
    const std::optional<double> before = cpuMilliseconds(session.pid());
    if (!before) return std::nullopt;
    for (int i = 0; i < keys; ++i) {
        const std::string shown = screenText(session);
        if (i % 2 == 0) {
            session.sendKeys(std::string(1, static_cast<char>('1' + (i / 2) % 9)));
        } else {
            session.press(Key::Backspace);
        }
        auto changed = session.waitUntil([&] { return screenText(session) != shown; }, "the typed key", 5s);
        if (!changed) {
            std::cerr << "bench: " << changed.message() << "\n";
            return std::nullopt;
        }
    }
    session.readFor(20ms);
    const std::optional<double> after = cpuMilliseconds(session.pid());
    if (!after) return std::nullopt;
    return (*after - *before) * 1000.0 / keys;
}

// The CPU of a whole paint from nothing, searched for its cheapest order: the redraw after a stop.
// The CPU of a whole paint from nothing, searched for its cheapest order: the redraw after a stop.
std::optional<double> cpuPerWholePaint(Session& session, int paints) {
    const std::optional<double> before = cpuMilliseconds(session.pid());
    if (!before) return std::nullopt;
    for (int i = 0; i < paints; ++i) {
        const std::size_t mark = session.outputMark();
        session.sendSignal(SIGCONT);
        auto painted = session.waitUntil(
            [&] { return session.outputMark() > mark + 1000 && calward::e2e::settled(session); }, "the paint", 5s);
        if (!painted) return std::nullopt;
    }
    const std::optional<double> after = cpuMilliseconds(session.pid());
    if (!after) return std::nullopt;
    return (*after - *before) * 1000.0 / paints;
}

std::string microseconds(std::optional<double> value) { return value ? fixed(*value, 2) + " us" : "not measured"; }

// The program's path as the shell would find it (the terminal harness runs a path, not a name).
std::string onPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return name;
}

// The program under test in a pseudo terminal: its command, and its input field made ready.
struct KeyTarget {
    std::vector<std::string> command;
    std::function<bool(Session&)> ready;
    std::map<std::string, std::optional<std::string>> env;
    bool endsByEscape = false;  // else by SIGTERM
};

// Instructions a key costs a program, as callgrind counts them: two runs of it to its field under
// callgrind, one typing `keys` keys more than the other, each ended as the program ends (callgrind
// writes its count then); the difference over the keys.
std::optional<double> instructionsPerKey(const Options& options, const KeyTarget& target, int keys) {
    auto count = [&](int typed) -> std::optional<long long> {
        char path[] = "/tmp/calward-bench-callgrind-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return std::nullopt;
        close(fd);
        SessionOptions sessionOptions;
        sessionOptions.program = onPath(options.valgrind);
        sessionOptions.env = target.env;
        std::optional<long long> total;
        {
            std::vector<std::string> args{"--tool=callgrind", std::string("--callgrind-out-file=") + path};
            args.insert(args.end(), target.command.begin(), target.command.end());
            Session session(args, sessionOptions);
            if (target.ready(session) && cpuPerKey(session, typed)) {
                if (target.endsByEscape) {
                    session.press(Key::Escape);
                } else {
                    session.sendSignal(SIGTERM);
                }
                session.waitForExit(30s);
            }
        }
        std::ifstream out(path);
        std::string line;
        while (std::getline(out, line)) {
            if (line.rfind("summary: ", 0) == 0) total = std::stoll(line.substr(9));
        }
        unlink(path);
        return total;
    };
    // Both runs type two keys first: the first digit replaces what the field held.
    constexpr int Warming = 2;
    const std::optional<long long> warmed = count(Warming);
    const std::optional<long long> typed = count(Warming + keys);
    if (!warmed || !typed) return std::nullopt;
    return static_cast<double>(*typed - *warmed) / keys;
}

// CPU per key in calward's date field and in whiptail's input box, in one run on the same pty
// (80 x 25, xterm-256color); and a whole paint anew on the Linux console's profile.
void keyCpu(const Options& options, std::vector<Row>& rows, int keys) {
    // Both programs wait in their fields at once and take the keys in turns of a tenth each, so
    // that whatever else the machine does meanwhile falls on both alike.
    std::optional<double> whiptail;
    std::optional<double> calward;
    {
        SessionOptions whiptailOptions;
        whiptailOptions.program = "/usr/bin/whiptail";
        Session whiptailBox({"--inputbox", "Enter correct date", "10", "50", ""}, whiptailOptions);
        Session calwardField({"--simulate-date=1980-01-01"}, ptyOptions(options));
        if (whiptailBox.started() && shownAndWaiting(whiptailBox, "<Ok>") &&
            openCorrectionScreen(calwardField, nullptr)) {
            constexpr int Turns = 10;
            const int keysATurn = std::max(2, keys / Turns / 2 * 2);  // even: each turn ends on a Backspace
            whiptail = calward = 0.0;
            for (int turn = 0; turn < Turns && whiptail && calward; ++turn) {
                const std::optional<double> w = cpuPerKey(whiptailBox, keysATurn);
                const std::optional<double> c = cpuPerKey(calwardField, keysATurn);
                whiptail = w ? std::optional<double>(*whiptail + *w / Turns) : std::nullopt;
                calward = c ? std::optional<double>(*calward + *c / Turns) : std::nullopt;
            }
            keys = keysATurn * Turns;
        }
        whiptailBox.press(Key::Escape);
        whiptailBox.waitForExit(5s);
        calwardField.sendSignal(SIGTERM);
        calwardField.waitForExit(5s);
    }
    const std::string count = thousands(keys);
    rows.push_back({"CPU per key: whiptail --inputbox, a digit then Backspace, " + count + " keys",
                    whiptail ? microseconds(whiptail) : "not measured (apt-get install whiptail)", "reference", "-"});
    rows.push_back({"CPU per key: calward's date field, the same keys", microseconds(calward), "<= whiptail's",
                    calward && whiptail ? (*calward <= *whiptail ? "met" : "missed") : "-"});
    const int counted = std::max(2, keys / 40);
    auto instructionFigure = [](std::optional<double> figure) {
        return figure ? thousands(static_cast<long long>(*figure + 0.5)) : std::string("not measured");
    };
    const KeyTarget calwardField{{options.calward, "--simulate-date=1980-01-01"},
                                 [](Session& session) { return openCorrectionScreen(session, nullptr); },
                                 {},
                                 false};
    const KeyTarget whiptailBox{{"/usr/bin/whiptail", "--inputbox", "Enter correct date", "10", "50", ""},
                                [](Session& session) { return shownAndWaiting(session, "<Ok>", 30s); },
                                {},
                                true};
    const std::optional<double> whiptailInstructions = instructionsPerKey(options, whiptailBox, counted);
    const std::optional<double> instructions = instructionsPerKey(options, calwardField, counted);
    rows.push_back({"instructions per key: whiptail --inputbox (callgrind, " + thousands(counted) + " keys)",
                    instructionFigure(whiptailInstructions), "reference", "-"});
    rows.push_back(
        {"instructions per key: calward's date field (callgrind, the same keys)", instructionFigure(instructions),
         "<= whiptail's",
         instructions && whiptailInstructions ? (*instructions <= *whiptailInstructions ? "met" : "missed") : "-"});
    SessionOptions linuxConsole = ptyOptions(options);
    linuxConsole.env = {{"TERM", "linux"}};
    Session session({"--simulate-date=1980-01-01"}, linuxConsole);
    std::optional<double> anew;
    if (openCorrectionScreen(session, nullptr)) anew = cpuPerWholePaint(session, std::max(2, keys / 400));
    session.sendSignal(SIGTERM);
    session.waitForExit(5s);
    // Before, a virtual console paid this for every key; now for none (it paints row by row).
    rows.push_back({"CPU: a whole paint of the correction screen anew, searched for its order (SIGCONT, TERM=linux)",
                    microseconds(anew), "", "-"});
}

// --- terminal bytes on a slow line, per terminal profile ---------------------------------------

struct ByteGoal {
    std::string what;
    long long goal;  // at most; 0: none set
};

void addBytes(std::vector<Row>& rows, const std::string& profile, const ByteGoal& goal,
              std::optional<std::size_t> bytes) {
    const std::string what = "terminal bytes, " + profile + ": " + goal.what;
    const std::string limit = goal.goal > 0 ? "<= " + thousands(goal.goal) : "";
    // An empty value means the step never finished, which is not the same as zero bytes sent.
    if (!bytes) {
        rows.push_back({what, "not reached", limit, "-"});
        return;
    }
    // At 9600 baud a line carries 960 bytes a second (8 data bits, a start and a stop bit).
    const std::string figure = thousands(static_cast<long long>(*bytes)) + " (" +
                               fixed(static_cast<double>(*bytes) / 960.0, 2) + " s at 9600 baud)";
    rows.push_back(
        {what, figure, limit, goal.goal > 0 ? (static_cast<long long>(*bytes) <= goal.goal ? "met" : "missed") : "-"});
}

// Bytes the program sends from `mark` until it waits again with `text` shown (or gone).
std::optional<std::size_t> bytesUntilWaiting(Session& session, std::size_t mark, std::string_view text,
                                             bool gone = false) {
    // The text alone would be too early, since the rest of the drawing may still be on its way;
    // settled() holds the count back until then. With gone set, the text must have left the screen
    // instead. The caller takes the mark before pressing the key.
    auto result = session.waitUntil(
        [&] { return calward::e2e::settled(session) && session.screenContains(text) != gone; }, text, 10s);
    if (!result) {
        std::cerr << "bench: " << result.message() << "\n";
        return std::nullopt;
    }
    return session.outputSince(mark).size();
}

// The whole road to the correction screen, its first paint, a dialog over it and back, a typed
// digit, and the whole redraws after a size change and after a stop, on one terminal profile.
void slowLine(const Options& options, std::vector<Row>& rows, const std::string& profile,
              const std::map<std::string, std::optional<std::string>>& env, const std::string& identity = {}) {
    SessionOptions sessionOptions = ptyOptions(options);
    sessionOptions.env = env;
    sessionOptions.identity = identity;
    Session session({"--simulate-date=1980-01-01"}, sessionOptions);
    std::size_t firstPaint = 0;
    if (!openCorrectionScreen(session, &firstPaint)) {
        addBytes(rows, profile, {"the road to the waiting correction screen", 5000}, std::nullopt);
        return;
    }
    addBytes(rows, profile, {"correction screen first paint", 1800}, firstPaint);
    addBytes(rows, profile, {"whole road from start to the waiting correction screen", 5000}, session.output().size());

    std::size_t mark = session.outputMark();
    session.pressAlt('x');
    addBytes(rows, profile, {"a dialog opening (Alt+X: exit warning)", 700},
             bytesUntilWaiting(session, mark, "WARNING! INVALID DATE!"));
    mark = session.outputMark();
    session.press(Key::Escape);
    addBytes(rows, profile, {"its closing (Escape)", 700},
             bytesUntilWaiting(session, mark, "WARNING! INVALID DATE!", true));

    std::optional<calward::e2e::ScreenPosition> field = session.find("Enter correct date");
    if (field) {
        // The first digit typed replaces the field's content; the second is a plain one.
        const std::string empty = session.rowText(field->row);
        session.sendKeys("1");
        (void)session.waitUntil([&] { return session.rowText(field->row) != empty; }, "the first digit", 5s);
        session.readFor(15ms);
        const std::string before = session.rowText(field->row);
        mark = session.outputMark();
        session.sendKeys("2");
        auto typed = session.waitUntil([&] { return session.rowText(field->row) != before; }, "the typed digit", 5s);
        session.readFor(15ms);
        addBytes(rows, profile, {"a typed digit", 11},
                 typed ? std::optional<std::size_t>(session.outputSince(mark).size()) : std::nullopt);
        session.press(Key::Backspace, 2);
        session.readFor(50ms);
    }

    session.resize(24, 80);
    session.readFor(200ms);
    mark = session.outputMark();
    session.resize(25, 80);
    session.readFor(300ms);
    addBytes(rows, profile, {"whole redraw after a resize back to 80 x 25", 1800}, session.outputSince(mark).size());
    mark = session.outputMark();
    session.sendSignal(SIGCONT);
    session.readFor(300ms);
    addBytes(rows, profile, {"whole redraw on SIGCONT", 1800}, session.outputSince(mark).size());
    session.press(Key::Escape);
}

void slowLines(const Options& options, std::vector<Row>& rows) {
    // A terminal that only calls itself xterm gets no REP; xterm itself (XTERM_VERSION, and its
    // answer to XTVERSION) does.
    slowLine(options, rows, "xterm-256color", {{"TERM", "xterm-256color"}});
    slowLine(options, rows, "xterm-256color, xterm itself",
             {{"TERM", "xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, "XTerm(379)");
    slowLine(options, rows, "linux", {{"TERM", "linux"}});
    slowLine(options, rows, "vt220", {{"TERM", "vt220"}});
    // A real VT220 takes no UTF-8: in an 8-bit locale the boxes go out in the DEC line-drawing set.
    slowLine(options, rows, "vt220, Latin-1 locale", {{"TERM", "vt220"}, {"LANG", "en_US.ISO-8859-1"}});
}

void print(const std::vector<Row>& rows) {
    // A Markdown table. Cells are written as they are, so a row's text must not contain a vertical
    // bar.
    std::cout << "| measurement | figure | goal | |\n|---|---|---|---|\n";
    for (const Row& row : rows) {
        std::cout << "| " << row.what << " | " << row.figure << " | " << row.goal << " | " << row.verdict << " |\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool quick = false;
    bool bytesOnly = false;
    bool keysOnly = false;
    int keys = 40000;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.rfind("--calward=", 0) == 0) options.calward = arg.substr(10);
        if (arg.rfind("--dynamic-calward=", 0) == 0) options.dynamicCalward = arg.substr(18);
        if (arg.rfind("--valgrind=", 0) == 0) options.valgrind = arg.substr(11);
        if (arg.rfind("--readable-rtc-calward=", 0) == 0) options.readableRtc = arg.substr(23);
        if (arg.rfind("--packaged-calward=", 0) == 0) options.packaged = arg.substr(19);
        if (arg == "--quick") quick = true;      // skip the two long idle waits
        if (arg == "--bytes") bytesOnly = true;  // only the terminal bytes per profile
        if (arg == "--keys") keysOnly = true;    // only the CPU per key, beside whiptail's
        if (arg.rfind("--key-count=", 0) == 0) keys = std::max(2, std::atoi(std::string(arg.substr(12)).c_str()));
    }
    if (options.calward.empty()) {
        std::cerr << "usage: calward_bench --calward=PATH [--dynamic-calward=PATH] [--readable-rtc-calward=PATH] "
                     "[--packaged-calward=PATH] [--quick] [--bytes] [--keys] [--key-count=N]\n";
        return 2;
    }
    std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const int cores = sched_getaffinity(0, sizeof usable, &usable) == 0
                          ? CPU_COUNT(&usable)
                          : static_cast<int>(std::thread::hardware_concurrency());
    std::cout << "calward benchmarks, " << date << ", " << cores << " cores usable of "
              << std::thread::hardware_concurrency() << "\n\n";

    std::vector<Row> rows;
    if (bytesOnly) {
        slowLines(options, rows);
        print(rows);
        return 0;
    }
    if (keysOnly) {
        keyCpu(options, rows, keys);
        print(rows);
        return 0;
    }
    bootInstructions(options, rows);
    peakMemory(options, rows);
    if (!quick) {
        idleCpu(options, rows, "CPU while the day-count notice waits (/U: = this year)",
                {"--simulate-date=2026-06-01", "/U:2026"}, "will cause a date error", 29s);
        idleCpu(options, rows, "CPU while the alarm waits for a key", {"--simulate-date=1980-01-01"}, "Press any key",
                10s);
    }
    typing(options, rows);
    keyCpu(options, rows, keys);
    slowLines(options, rows);
    print(rows);
    return 0;
}
