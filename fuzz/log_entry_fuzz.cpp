// Any bytes as a log line's text and as a field's value: the text that reaches a log is UTF-8
// without a control, never longer than its room, and the journal's entry reads back to the
// very bytes of each value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "platform/linux/journal_entry.hpp"
#include "platform/linux/log_text.hpp"
#include "support/log_receiver.hpp"

namespace {

using namespace calward::platform;

// An independent reading of UTF-8 (RFC 3629): the length of the character at `at`, or 0.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || at + length > text.size()) return 0;
    std::uint32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    constexpr std::array<std::uint32_t, 5> Least{0, 0, 0x80, 0x800, 0x10000};
    if (point < Least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    if (point < 0x20 || (point >= 0x7F && point < 0xA0)) return 0;  // a control
    return length;
}

void checkLogText(std::string_view input, std::size_t room) {
    std::string buffer(room, '\0');
    char* const begin = buffer.data();
    const std::size_t written = static_cast<std::size_t>(appendLogText(begin, begin + room, input) - begin);
    FUZZ_CHECK(written <= room && written <= input.size(), "%zu of %zu (room %zu)", written, input.size(), room);
    const std::string_view out(begin, written);
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t length = utf8Length(out, at);
        FUZZ_CHECK(length != 0, "byte %zu of the text is no printable UTF-8: 0x%02x", at,
                   static_cast<unsigned>(static_cast<unsigned char>(out[at])));
        at += length;
    }
    // What fits is cut only where the next character would not.
    if (room >= input.size()) FUZZ_CHECK(logText(input) == out, "logText differs from appendLogText");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t room = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    checkLogText(input, room);
    checkLogText(input, input.size());

    // The first half as the message, the rest as a field's value.
    const std::string_view message = input.substr(0, input.size() / 2);
    const std::string_view value = input.substr(input.size() / 2);
    const std::array<LogField, 1> fields{{{"CALWARD_VALUE", value}}};
    const std::string entry =
        journalEntry({.priority = LogPriority::Error, .message = message, .messageId = {}, .fields = fields});
    const auto read = calward::testing::journalFields(entry);
    FUZZ_CHECK(calward::testing::journalField(read, "CALWARD_VALUE") == std::string(value),
               "the value did not read back");
    FUZZ_CHECK(calward::testing::journalField(read, "MESSAGE") == logText(message), "the message did not read back");
    FUZZ_CHECK(read.size() == 5, "%zu fields", read.size());
    return 0;
}
