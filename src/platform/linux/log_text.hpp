// Text as a log takes it: UTF-8 kept as it is (the journal and syslog daemons take UTF-8),
// and nothing that a reader's terminal could take for a control.
#pragma once

#include <string>
#include <string_view>

namespace calward::platform {

// Appends `text` at `out`, as far as it fits before `end` and never half a character; returns
// where it ended. Each control (C0, DEL, C1) and each byte that is not UTF-8 goes as '?'.
char* appendLogText(char* out, const char* end, std::string_view text);
std::string logText(std::string_view text);

}  // namespace calward::platform
