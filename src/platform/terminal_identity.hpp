// The terminal's own name for itself (XTVERSION), the one sure way to know xterm from the
// many terminals and multiplexers that say TERM=xterm or inherit XTERM_VERSION. Asked with the
// primary device attributes behind it, which every terminal answers, so the wait ends as soon
// as the answers are in.
#pragma once

#include <string>
#include <string_view>

namespace calward::platform {

// XTVERSION (CSI > 0 q), then DA1 (CSI c). A terminal that does not know the first ignores it.
inline constexpr std::string_view IdentityQuery = "\x1b[>0q\x1b[c";
// Long enough for a terminal at the end of a network link, short enough not to hold up the
// first screen of one that answers nothing at all.
inline constexpr int IdentityWaitMilliseconds = 300;

struct IdentityReplies {
    bool complete = false;  // the DA1 answer has come: nothing more is coming
    std::string version;    // what the XTVERSION answer says ("XTerm(379)"), or empty
};

// Looks through what the terminal sent so far for the two answers.
IdentityReplies scanIdentityReplies(std::string_view bytes);

// The name xterm itself gives: "XTerm(" and its patch number.
bool isXtermItself(std::string_view version);

}  // namespace calward::platform
