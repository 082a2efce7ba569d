/*
 * Searches the bytes received so far for both answers and keeps no state between calls, so a
 * growing buffer can be scanned again from its start.
 */
#include "platform/terminal_identity.hpp"

namespace calward::platform {
namespace {

constexpr std::string_view VersionReplyStart = "\x1bP>|";  // DCS > |
constexpr std::string_view StringTerminator = "\x1b\\";
constexpr std::string_view AttributesReplyStart = "\x1b[?";

bool isParameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

// A DA1 answer: CSI ? parameters c.
bool holdsAttributesReply(std::string_view bytes) {
    // Another reply with the same start, such as ESC [?1u, fails at its final letter and the
    // search goes on behind it.
    for (std::size_t at = bytes.find(AttributesReplyStart); at != std::string_view::npos;
         at = bytes.find(AttributesReplyStart, at + 1)) {
        std::size_t end = at + AttributesReplyStart.size();
        while (end < bytes.size() && isParameter(bytes[end])) ++end;
        // Parameters still arriving, as in ESC [?62; with no c yet, do not count.
        if (end < bytes.size() && bytes[end] == 'c') return true;
    }
    return false;
}

}  // namespace

IdentityReplies scanIdentityReplies(std::string_view bytes) {
    IdentityReplies replies;
    replies.complete = holdsAttributesReply(bytes);
    const std::size_t start = bytes.find(VersionReplyStart);
    if (start != std::string_view::npos) {
        const std::size_t text = start + VersionReplyStart.size();
        const std::size_t end = bytes.find(StringTerminator, text);
        // Without its terminator the name may be cut short, so version stays empty.
        if (end != std::string_view::npos) replies.version = std::string(bytes.substr(text, end - text));
    }
    return replies;
}

bool isXtermItself(std::string_view version) { return version.substr(0, 6) == "XTerm("; }

}  // namespace calward::platform
