#include <gtest/gtest.h>

#include "platform/terminal_identity.hpp"

namespace calward::platform {
namespace {

// The answers come as the terminal sends them: in pieces, with keys typed meanwhile among them.
TEST(TerminalIdentity, AnswersAreFoundAmongWhateverCameWithThem) {
    struct Case {
        const char* bytes;
        bool complete;
        const char* version;
        bool xterm;
    };
    const Case cases[] = {
        {"\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true, "XTerm(379)", true},
        {"a\x1bP>|XTerm(390)\x1b\\\r\x1b[?1;2c", true, "XTerm(390)", true},
        {"\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2;4c", true, "tmux 3.3a", false},
        {"\x1b[?1;2c", true, "", false},             // no XTVERSION: an older xterm, or another terminal
        {"\x1bP>|XTerm(379)\x1b\\", false, "XTerm(379)", true},  // DA1 still to come
        {"\x1bP>|XTerm(37", false, "", false},       // cut short: not yet an answer
        {"\x1b[?1;2", false, "", false},
        {"\x1b[12;40R", false, "", false},
        {"", false, "", false},
        {"\x1bP>|xterm.js(5.3.0)\x1b\\\x1b[?1;2c", true, "xterm.js(5.3.0)", false},
    };
    for (const Case& c : cases) {
        const IdentityReplies replies = scanIdentityReplies(c.bytes);
        EXPECT_EQ(replies.complete, c.complete) << c.bytes;
        EXPECT_EQ(replies.version, c.version) << c.bytes;
        EXPECT_EQ(isXtermItself(replies.version), c.xterm) << c.bytes;
    }
}

}  // namespace
}  // namespace calward::platform
