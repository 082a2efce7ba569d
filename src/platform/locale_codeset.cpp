/*
 * Picks a character set from a locale name of the form language.codeset@modifier by taking the
 * name apart and comparing its codeset in normalised spelling.
 */
#include "platform/locale_codeset.hpp"

#include <string>

namespace calward::platform {
namespace {

// "ISO-8859-1", "iso8859_1" and "ISO88591" name the same set: case and punctuation go.
std::string normalised(std::string_view name) {
    std::string out;
    for (char c : name) {
        // A capital is pushed here in lower case and then fails the next test, so it is not added
        // twice: "UTF-8" gives "utf8".
        if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c - 'A' + 'a'));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(c);
    }
    return out;
}

}  // namespace

Codeset codesetOfLocale(std::string_view locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX") return Codeset::Utf8;
    std::size_t modifierAt = locale.find('@');
    std::string_view modifier = modifierAt == std::string_view::npos ? "" : locale.substr(modifierAt + 1);
    // With no '@', modifierAt is npos and substr keeps the whole name.
    std::string_view name = locale.substr(0, modifierAt);
    std::size_t dot = name.find('.');
    // The modifier counts only here: "de_DE@euro" gives Latin9, but "de_DE.UTF-8@euro" goes on to
    // give Utf8.
    if (dot == std::string_view::npos) return normalised(modifier) == "euro" ? Codeset::Latin9 : Codeset::Latin1;
    const std::string codeset = normalised(name.substr(dot + 1));
    if (codeset == "utf8") return Codeset::Utf8;
    if (codeset == "ibm437" || codeset == "cp437" || codeset == "437") return Codeset::CodePage437;
    if (codeset == "iso88591" || codeset == "latin1") return Codeset::Latin1;
    if (codeset == "iso885915" || codeset == "latin9") return Codeset::Latin9;
    return Codeset::Ascii;
}

bool localeIsUtf8(std::string_view locale) { return codesetOfLocale(locale) == Codeset::Utf8; }

}  // namespace calward::platform
