// The good-date banner and the closing box: the boxed texts a run leaves on the console.
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/program_settings.hpp"
#include "flow/console_lines.hpp"
#include "flow/console_output.hpp"
#include "values/fixed_text.hpp"
#include "values/prepared_console_text.hpp"

namespace calward {
namespace {

// Code page 437 box characters.
constexpr char SingleTopLeft = '\xDA';
// Each is a single byte, and the rows below count one character as one column, so the length of a
// string is its width in the box. A multi-byte encoding here would push the right-hand borders out
// of line.
constexpr char SingleTopRight = '\xBF';
constexpr char SingleBottomLeft = '\xC0';
constexpr char SingleBottomRight = '\xD9';
constexpr char SingleHorizontal = '\xC4';
constexpr char SingleVertical = '\xB3';
constexpr char DoubleTopLeft = '\xC9';
constexpr char DoubleTopRight = '\xBB';
constexpr char DoubleBottomLeft = '\xC8';
constexpr char DoubleBottomRight = '\xBC';
constexpr char DoubleHorizontal = '\xCD';
constexpr char DoubleVertical = '\xBA';

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

// The banner is made at compile time, in every character set a console takes, with a place
// for each of the run's values: it is on the road of every good boot, which then only puts
// them in and writes it at once.
class BannerText {
public:
    // A row of the outer box: its border, the text, its border.
    constexpr BannerText& boxRow(std::initializer_list<std::string_view> pieces) {
        text_.add(SingleVertical);
        for (std::string_view piece : pieces) text_.add(piece);
        return end(SingleVertical);
    }
    // A row of the inner double box, inside the outer one.
    constexpr BannerText& innerBoxRow(std::initializer_list<std::string_view> pieces) {
        text_.add(SingleVertical).add(' ').add(DoubleVertical);
        for (std::string_view piece : pieces) text_.add(piece);
        text_.add(DoubleVertical).add(' ');
        return end(SingleVertical);
    }
    constexpr BannerText& innerBoxEdge(char left, char right) {
        text_.add(SingleVertical).add(' ').add(left).add(73, DoubleHorizontal).add(right).add(' ');
        return end(SingleVertical);
    }
    constexpr BannerText& outerEdge(char left, char right) {
        text_.add(left).add(77, SingleHorizontal);
        return end(right);
    }
    // A blank first, then the text, blank-filled to 76: the notice rows at the foot.
    constexpr BannerText& noticeRow(std::string_view text) {
        text_.add(SingleVertical).add(" ").addFixed(text, 76);
        return end(SingleVertical);
    }

    constexpr std::string_view view() const { return text_.view(); }

private:
    static constexpr std::size_t Capacity = 25 * 81;  // its lines, each with CR LF, and the first line end

    constexpr BannerText& end(char border) {
        text_.add(border).add("\r\n");
        return *this;
    }

    ConsoleTextBuilder<Capacity> text_ = ConsoleTextBuilder<Capacity>().add("\r\n");
};

// In the order the banner shows them; each stands for a fixed text of its width.
enum BannerValue : std::size_t {
    Version,           // 3 wide
    Today,             // 18
    LowerLimit,        // 4
    UpperLimit,        // 4
    CompileYear,       // 4
    DefaultUpperYear,  // 4
    BannerValues,
};

constexpr std::string_view Value{&ValuePlace, 1};

constexpr BannerText makeBanner() {
    BannerText banner;
    banner.outerEdge(SingleTopLeft, SingleTopRight)
        .boxRow({" CALWARD Check v", Value, " by the CALWARD developers, released 1998-1999 as-is.     "})
        .innerBoxEdge(DoubleTopLeft, DoubleTopRight)
        .innerBoxRow({"  BIOS date within acceptable parameters: ", Value, "             "})
        .innerBoxRow({"  ( Year is in the range ", Value, " to ", Value, ", see program info for details. )   "})
        .innerBoxEdge(DoubleBottomLeft, DoubleBottomRight)
        .boxRow({" Command Line Options:                                                       "})
        .boxRow({"    To run the program from AUTOEXEC.BAT (normal)...: CALWARD                "})
        .boxRow({"    To view program information, use command line...: CALWARD /?             "})
        .boxRow({"    To demonstrate program alert operation, type....: CALWARD /D             "})
        .boxRow({"    For a printout of the program information.......: CALWARD /P > LPT1      "})
        .boxRow({"       - or LPT2, etc. as appropriate                                        "})
        .boxRow({"    To \"print\" the information out to a text file...: CALWARD /P > filename  "})
        .boxRow({"       - where the \"filename\" might be CALWARD.TXT                           "})
        // The defaults, whatever this run's overrides: they tell what /L: and /U: move away from.
        .boxRow({"    Override Lower Year Limit from *", Value, " to YYYY....: CALWARD /L:YYYY        "})
        .boxRow({"    Override Upper Year Limit from *", Value, " to YYYY....: CALWARD /U:YYYY        "})
        .boxRow({"       * Default value, see program information for reasons and usage.       "})
        .boxRow({"                                                                             "})
        .noticeRow("This program is released as-is, without warranty of any kind.")
        .noticeRow("The CALWARD developers accept no liability for any loss or damage.")
        .noticeRow("It is free of charge, and may be copied and shared freely.")
        .noticeRow("For warnings, notes and the release notice see program info: CALWARD /?")
        .outerEdge(SingleBottomLeft, SingleBottomRight);
    return banner;
}

// Every line but the first (empty) is 79 wide, a value counted at its width.
constexpr bool linesAreBoxWide(std::string_view text) {
    constexpr std::array<std::size_t, BannerValues> Widths{3, 18, 4, 4, 4, 4};
    constexpr std::size_t BoxWidth = 79;
    std::size_t value = 0;
    std::size_t width = 0;
    text.remove_prefix(2);  // the first line end
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            if (width != BoxWidth) return false;
            width = 0;
            ++i;
            continue;
        }
        width += text[i] == ValuePlace ? Widths[value++] : 1;
    }
    return width == 0 && value == BannerValues;
}

constexpr BannerText BannerSource = makeBanner();
static_assert(linesAreBoxWide(BannerSource.view()), "the banner's lines are 79 wide");
using GoodDateBanner = PreparedConsoleText<BannerSource>;
static_assert(GoodDateBanner::Places == BannerValues, "a place for every value of the banner");

GoodDateBanner::Values bannerValues() {
    const ProgramSettingsRecord& s = ProgramSettings;
    GoodDateBanner::Values values;
    values[Version] = s.Version.view();
    values[Today] = TodayText.view();
    values[LowerLimit] = s.LowerYearLimit.view();
    values[UpperLimit] = s.UpperYearLimit.view();
    values[CompileYear] = s.CompileYear.view();
    values[DefaultUpperYear] = s.DefaultUpperYear.view();
    return values;
}

}  // namespace

void writeGoodDateBanner() { GoodDateBanner::write(bannerValues()); }

std::string goodDateBannerText() { return GoodDateBanner::in(platform::Codeset::CodePage437, bannerValues()); }

std::string closingBoxText() {
    return "\r\n" + std::string{' ', SingleTopLeft} + repeated(SingleHorizontal, 76) + SingleTopRight + "\r\n" +
           std::string{' ', SingleVertical} + std::string(22, ' ') + "End of CALWARD Program Information" +
           std::string(20, ' ') + SingleVertical + "\r\n" + std::string{' ', SingleBottomLeft} +
           repeated(SingleHorizontal, 76) + SingleBottomRight + "\r\n\r\n";
}

// Line by line, as it always was written.
void writeClosingBox() {
    const std::string box = closingBoxText();
    std::string_view text = box;
    while (!text.empty()) {
        const std::size_t end = text.find('\n') + 1;
        writeConsole(text.substr(0, end));
        text.remove_prefix(end);
    }
}

}  // namespace calward
