// The character set a locale's name says the terminal and files use. Read from the name alone:
// at boot there may be no locale data installed to ask.
#pragma once

#include <string_view>

namespace calward::platform {

enum class Codeset {
    Utf8,         // also no locale at all, C and POSIX: what today's terminals take
    CodePage437,  // the PC's own set: console text passes unchanged
    Latin1,       // ISO 8859-1, and a language locale that names no codeset ("en_US")
    Latin9,       // ISO 8859-15, and "@euro" without a codeset
    Ascii,        // any other codeset: only what all of them share is safe to write
};

Codeset codesetOfLocale(std::string_view locale);
// A UTF-8 codeset, or no locale at all / C / POSIX (which today means a UTF-8 terminal).
bool localeIsUtf8(std::string_view locale);

}  // namespace calward::platform
