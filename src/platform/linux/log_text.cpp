#include "platform/linux/log_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace calward::platform {
namespace {
constexpr char Replacement = '?';
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
constexpr unsigned char FirstNonAscii = 0x80;
constexpr std::uint32_t FirstAfterC1 = 0xA0;  // U+0080..U+009F are controls too

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of `text`, or 0.
std::size_t characterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < FirstNonAscii) return 1;
    // The second byte's range for each lead byte (RFC 3629): no overlong form, no surrogate,
    // nothing past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!continuation(static_cast<unsigned char>(text[i]))) return 0;
    }
    return length;
}

bool control(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead < FirstPrintable || lead == Delete;
    if (character.size() != 2) return false;
    const std::uint32_t codePoint =
        (static_cast<std::uint32_t>(lead & 0x1F) << 6) | (static_cast<unsigned char>(character[1]) & 0x3F);
    return codePoint < FirstAfterC1;
}

}  // namespace

char* appendLogText(char* out, const char* end, std::string_view text) {
    while (!text.empty()) {
        // Printable ASCII, nearly every log line whole, in one copy.
        const std::size_t room = static_cast<std::size_t>(end - out);
        std::size_t run = 0;
        while (run < text.size() && run < room && static_cast<unsigned char>(text[run]) >= FirstPrintable &&
               static_cast<unsigned char>(text[run]) < Delete) {
            ++run;
        }
        std::memcpy(out, text.data(), run);
        out += run;
        text.remove_prefix(run);
        if (text.empty() || out == end) break;
        // A byte that is no UTF-8 is one '?', as a whole control character is.
        const std::size_t found = characterLength(text);
        const std::size_t length = std::max<std::size_t>(found, 1);
        const bool kept = found != 0 && !control(text.substr(0, length));
        const std::size_t written = kept ? length : 1;
        if (static_cast<std::size_t>(end - out) < written) break;
        if (kept) {
            std::memcpy(out, text.data(), length);
        } else {
            *out = Replacement;
        }
        out += written;
        text.remove_prefix(length);
    }
    return out;
}

std::string logText(std::string_view text) {
    std::string result(text.size(), '\0');  // never longer: each byte gives at most one
    char* const begin = result.data();
    result.resize(static_cast<std::size_t>(appendLogText(begin, begin + result.size(), text) - begin));
    return result;
}

}  // namespace calward::platform
