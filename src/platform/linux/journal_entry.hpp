// An entry in the journal's native protocol, as one datagram carries it: lines NAME=value, and a
// value that holds a newline as NAME, a newline, its length (64-bit little-endian), the bytes
// and a newline.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace calward::platform {

inline constexpr std::string_view JournalIdentifier = "calward";

// Upper-case letters, digits and '_', not beginning with '_' (those are the journal's own)
// nor a digit, at most 64 characters.
bool isJournalFieldName(std::string_view name);
// 32 lower-case hexadecimal digits.
bool isMessageId(std::string_view id);

// PRIORITY, SYSLOG_FACILITY, SYSLOG_IDENTIFIER, MESSAGE_ID, MESSAGE (its text as the syslog line
// has it), then the entry's own fields with their values as they are. A field the journal
// would not take (a malformed name, or a message id that is none) is left out.
std::string journalEntry(const LogEntry& entry);

}  // namespace calward::platform
