// The good-date banner and the closing box: the boxed texts a run leaves on the console.
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/program_settings.hpp"
#include "flow/console_lines.hpp"
#include "flow/console_output.hpp"
#include "values/fixed_text.hpp"

namespace calward {
namespace {

// Code page 437 box characters.
constexpr char SingleTopLeft = '\xDA';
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

// The banner is made in one piece and written at once: it is on the road of every good boot,
// and a piece a row would cost an allocation, a conversion and a write each.
class Banner {
public:
    Banner() { text_.reserve(Size); }

    // A row of the outer box: its border, the text, its border.
    Banner& boxRow(std::initializer_list<std::string_view> pieces) {
        text_ += SingleVertical;
        for (std::string_view piece : pieces) text_ += piece;
        return end(SingleVertical);
    }
    // A row of the inner double box, inside the outer one.
    Banner& innerBoxRow(std::initializer_list<std::string_view> pieces) {
        text_ += {SingleVertical, ' ', DoubleVertical};
        for (std::string_view piece : pieces) text_ += piece;
        text_ += {DoubleVertical, ' '};
        return end(SingleVertical);
    }
    Banner& innerBoxEdge(char left, char right) {
        text_ += {SingleVertical, ' ', left};
        text_.append(73, DoubleHorizontal);
        text_ += {right, ' '};
        return end(SingleVertical);
    }
    Banner& outerEdge(char left, char right) {
        text_ += left;
        text_.append(77, SingleHorizontal);
        return end(right);
    }
    // A blank first, then the text, blank-filled to 76: the notice rows at the foot.
    Banner& noticeRow(std::string_view text) { return boxRow({" ", FixedText<76>(text).view()}); }

    const std::string& text() const { return text_; }

private:
    static constexpr std::size_t Size = 25 * 81;  // its lines, each with CR LF, and the first line end

    Banner& end(char border) {
        text_ += border;
        text_ += "\r\n";
        return *this;
    }

    std::string text_ = "\r\n";
};

}  // namespace

std::string goodDateBannerText() {
    const ProgramSettingsRecord& s = ProgramSettings;
    const FixedText<58> releaseNotice{" by the CALWARD developers, released 1998-1999 as-is."};
    const std::string blanks(77, ' ');

    Banner banner;
    banner.outerEdge(SingleTopLeft, SingleTopRight)
        .boxRow({" CALWARD Check v", s.Version.view(), releaseNotice.view()})
        .innerBoxEdge(DoubleTopLeft, DoubleTopRight)
        .innerBoxRow({"  BIOS date within acceptable parameters: ", TodayText.view(), std::string_view(blanks).substr(0, 13)})
        .innerBoxRow({"  ( Year is in the range ", s.LowerYearLimit.view(), " to ", s.UpperYearLimit.view(),
                      ", see program info for details. )   "})
        .innerBoxEdge(DoubleBottomLeft, DoubleBottomRight)
        .boxRow({" Command Line Options:", std::string_view(blanks).substr(0, 55)})
        .boxRow({"    To run the program from AUTOEXEC.BAT (normal)...: CALWARD                "})
        .boxRow({"    To view program information, use command line...: CALWARD /?             "})
        .boxRow({"    To demonstrate program alert operation, type....: CALWARD /D             "})
        .boxRow({"    For a printout of the program information.......: CALWARD /P > LPT1      "})
        .boxRow({"       - or LPT2, etc. as appropriate                                        "})
        .boxRow({"    To \"print\" the information out to a text file...: CALWARD /P > filename  "})
        .boxRow({"       - where the \"filename\" might be CALWARD.TXT                           "})
        // The defaults, whatever this run's overrides: they tell what /L: and /U: move away from.
        .boxRow({"    Override Lower Year Limit from *", s.CompileYear.view(), " to YYYY....: CALWARD /L:YYYY        "})
        .boxRow({"    Override Upper Year Limit from *", s.DefaultUpperYear.view(),
                 " to YYYY....: CALWARD /U:YYYY        "})
        .boxRow({"       * Default value, see program information for reasons and usage.       "})
        .boxRow({blanks})
        .noticeRow("This program is released as-is, without warranty of any kind.")
        .noticeRow("The CALWARD developers accept no liability for any loss or damage.")
        .noticeRow("It is free of charge, and may be copied and shared freely.")
        .noticeRow("For warnings, notes and the release notice see program info: CALWARD /?")
        .outerEdge(SingleBottomLeft, SingleBottomRight);
    return banner.text();
}

void writeGoodDateBanner() { writeConsole(goodDateBannerText()); }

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
