/*
 * Checks how a locale name such as de_DE.ISO-8859-15 is turned into a character set. Two tables of
 * names go through codesetOfLocale and localeIsUtf8, and a name listed in both gets matching
 * answers. The names are passed in as plain strings, so the results don't depend on the locale the
 * tests run under.
 */
#include <gtest/gtest.h>

#include "platform/locale_codeset.hpp"

namespace calward::platform {
namespace {

TEST(LocaleCodeset, ReadFromTheLocaleName) {
    struct Case {
        std::string_view locale;
        Codeset codeset;
    };
    // A codeset after the dot outranks the modifier after the @: fr_FR@euro gives Latin9, but
    // fr_FR.UTF-8@euro stays Utf8. ISO-8859-1, iso88591 and ISO_8859-1 count as one spelling.
    const Case cases[] = {
        {"", Codeset::Utf8},
        {"C", Codeset::Utf8},
        {"POSIX", Codeset::Utf8},
        {"C.UTF-8", Codeset::Utf8},
        {"en_US.utf8", Codeset::Utf8},
        {"sr_RS.UTF-8@latin", Codeset::Utf8},
        {"en_US.ISO-8859-1", Codeset::Latin1},
        {"de_DE.iso88591", Codeset::Latin1},
        {"fr_FR.ISO_8859-1", Codeset::Latin1},
        {"en_US", Codeset::Latin1},  // a language with no codeset is the 8-bit default
        {"de_DE.ISO-8859-15", Codeset::Latin9},
        {"fr_FR@euro", Codeset::Latin9},
        {"fr_FR.UTF-8@euro", Codeset::Utf8},
        {"en_US.IBM437", Codeset::CodePage437},
        {"en_US.cp437", Codeset::CodePage437},
        {"ru_RU.KOI8-R", Codeset::Ascii},
        {"pl_PL.ISO-8859-2", Codeset::Ascii},
        {"ja_JP.eucJP", Codeset::Ascii},
        {"C.ANSI_X3.4-1968", Codeset::Ascii},
    };
    for (const Case& c : cases) EXPECT_EQ(codesetOfLocale(c.locale), c.codeset) << c.locale;
}

TEST(LocaleCodeset, Utf8Locales) {
    struct Case {
        std::string_view locale;
        bool utf8;
    };
    const Case cases[] = {
        {"", true},
        {"C", true},
        {"POSIX", true},
        {"C.UTF-8", true},
        {"en_US.UTF-8", true},
        {"de_DE.utf8", true},
        {"sr_RS.UTF-8@latin", true},
        {"en_US", false},
        {"en_US.ISO-8859-1", false},
        {"ru_RU.KOI8-R", false},
        {"en_US.IBM437", false},
    };
    for (const Case& c : cases) EXPECT_EQ(localeIsUtf8(c.locale), c.utf8) << c.locale;
}

}  // namespace
}  // namespace calward::platform
