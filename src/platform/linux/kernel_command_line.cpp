/*
 * Reads the kernel command line and decides from it whether status lines are wanted. The text is
 * cut into words with their quotes removed, and each word is split at its first equals sign into
 * key and value. Two findings are kept over the whole scan, the last valid show_status and whether
 * quiet was seen, and they are weighed only at the end, so the order between the two does not
 * matter.
 */
#include "platform/linux/kernel_command_line.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <initializer_list>
#include <optional>

namespace calward::platform {
namespace {

// One word at the front of `rest`, its quotes taken off (a quoted part may hold blanks).
std::optional<std::string> nextWord(std::string_view& rest) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
    // Only the end of the text gives nothing; a quoted empty word comes back as an empty string,
    // so the caller's loop goes on.
    if (rest.empty()) return std::nullopt;
    std::string word;
    char quote = 0;
    while (!rest.empty() && (quote != 0 || !blank(rest.front()))) {
        const char c = rest.front();
        rest.remove_prefix(1);
        // Inside one kind of quote the other is an ordinary character: "it's" in double quotes
        // gives it's. A quote never closed runs to the end of the text.
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        } else {
            word.push_back(c);
        }
    }
    return word;
}

// systemd takes '-' and '_' in a key as the same.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '-' ? '_' : a[i];
        const char y = b[i] == '-' ? '_' : b[i];
        if (x != y) return false;
    }
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // ASCII letters only, so the locale has no say.
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool anyOf(std::string_view value, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return equalsIgnoringCase(value, w); });
}

// A show_status value as systemd parses it: the booleans in any case, the modes exactly;
// anything else is ignored, as systemd ignores it.
std::optional<bool> shownByValue(std::string_view value) {
    if (anyOf(value, {"1", "yes", "y", "true", "t", "on"})) return true;
    if (anyOf(value, {"0", "no", "n", "false", "f", "off"})) return false;
    if (value == "error" || value == "auto" || value == "temporary") return false;
    return std::nullopt;
}

}  // namespace

bool statusOutputWanted(std::string_view commandLine) {
    std::optional<bool> shown;  // the last valid systemd.show_status=
    bool quiet = false;
    std::string_view rest = commandLine;
    while (std::optional<std::string> word = nextWord(rest)) {
        const std::size_t equals = word->find('=');
        // Without an equals sign the position is npos, and the key is the whole word.
        const std::string_view key = std::string_view(*word).substr(0, equals);
        // Only the bare word counts: quiet=1 is ignored.
        if (equals == std::string::npos && key == "quiet") {
            quiet = true;
        } else if (sameKey(key, "systemd.show_status")) {
            if (equals == std::string::npos) {
                shown = true;
            } else if (std::optional<bool> value = shownByValue(std::string_view(*word).substr(equals + 1))) {
                // An invalid value leaves the earlier one standing: after systemd.show_status=1
                // systemd.show_status=maybe the answer is still true.
                shown = value;
            }
        }
    }
    // With no valid setting, quiet alone decides: "quiet" gives false, an empty line true.
    return shown.value_or(!quiet);
}

std::string kernelCommandLine() {
    constexpr std::size_t Longest = 4096;  // the kernel's own limit on x86 is 2048
    const int fd = ::open("/proc/cmdline", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::string text(Longest, '\0');
    ssize_t n;
    do {
        n = ::read(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    // Cut to what was read; a failed read leaves an empty text, which counts as status lines
    // wanted.
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace calward::platform
