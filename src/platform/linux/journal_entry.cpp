/*
 * Builds the whole datagram in one string, sized beforehand. Each field but the message goes
 * through one helper that picks the plain or the length-prefixed form by looking for a newline in
 * the value. The two checks run before that helper, which takes names as given, so an entry with a
 * bad id or name still goes out without it.
 */
#include "platform/linux/journal_entry.hpp"

#include <array>
#include <cstdint>

#include "platform/linux/log_text.hpp"

namespace calward::platform {
namespace {
constexpr std::size_t LongestFieldName = 64;
constexpr int UserFacility = 1;  // as the syslog line's facility
constexpr int LengthBytes = 8;
constexpr int BitsPerByte = 8;
constexpr std::size_t MessageIdDigits = 32;

// With value "a\nb" the name is followed by a newline, the length 3 in eight bytes, the three
// bytes and a newline.
void appendField(std::string& entry, std::string_view name, std::string_view value) {
    entry.append(name);
    if (value.find('\n') == std::string_view::npos) {
        entry.append(1, '=').append(value).append(1, '\n');
        return;
    }
    entry.append(1, '\n');
    auto length = static_cast<std::uint64_t>(value.size());
    // Shifting gives the low byte first whatever the host's byte order: 300 becomes 2C 01 and six
    // zero bytes.
    for (int i = 0; i < LengthBytes; ++i) {
        entry.append(1, static_cast<char>(length & 0xFF));
        length >>= BitsPerByte;
    }
    entry.append(value).append(1, '\n');
}

}  // namespace

bool isJournalFieldName(std::string_view name) {
    if (name.empty() || name.size() > LongestFieldName) return false;
    if (name[0] == '_' || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

bool isMessageId(std::string_view id) {
    if (id.size() != MessageIdDigits) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string journalEntry(const LogEntry& entry) {
    std::string result;
    constexpr std::size_t Headroom = 256;  // the fixed fields, and one allocation for most entries
    std::size_t size = Headroom + entry.message.size();
    // The longer form adds two newlines and the length, the shorter only '=' and a newline, so
    // this covers both.
    for (const LogField& field : entry.fields) size += field.name.size() + field.value.size() + 2 + LengthBytes;
    result.reserve(size);
    // One digit only, so the priority must lie within 0 to 9; the '\0' ends the text passed as a
    // bare pointer.
    const std::array<char, 2> priority{static_cast<char>('0' + static_cast<int>(entry.priority)), '\0'};
    const std::array<char, 2> facility{static_cast<char>('0' + UserFacility), '\0'};
    appendField(result, "PRIORITY", priority.data());
    appendField(result, "SYSLOG_FACILITY", facility.data());
    appendField(result, "SYSLOG_IDENTIFIER", JournalIdentifier);
    if (isMessageId(entry.messageId)) appendField(result, "MESSAGE_ID", entry.messageId);
    // The message's text written in place: no copy of it on the way.
    result.append("MESSAGE=");
    const std::size_t at = result.size();
    result.resize(at + entry.message.size());
    char* const text = result.data() + at;
    // Cuts the room to what was written. MESSAGE= has no length, so a newline left in the text
    // would end the field early.
    result.resize(at +
                  static_cast<std::size_t>(appendLogText(text, text + entry.message.size(), entry.message) - text));
    result.append(1, '\n');
    for (const LogField& field : entry.fields) {
        if (isJournalFieldName(field.name)) appendField(result, field.name, field.value);
    }
    return result;
}

}  // namespace calward::platform
