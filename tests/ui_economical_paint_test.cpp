// The economical draw (erases, repeats, short moves, cells the clear made left alone) shows on a
// terminal exactly what a plain draw of every cell (made by the tests, not the renderer) shows: every screen and dialog of the
// program, on every profile, whole and as the change from one screen to the next. Shown on
// libvterm, and on the small model of tests/platform_vt_screen.hpp, whose erases take only the
// pen's colours (as xterm's do; libvterm 0.1 keeps reverse and blink, as the Linux console).
#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/main_locals.hpp"
#include "core/program_settings.hpp"
#include "correction/date_correction_screen.hpp"
#include "platform/renderer.hpp"
#include "platform_vt_screen.hpp"
#include "support/declared_screens.hpp"
#include "support/plain_draw.hpp"
#include "support/screen_fixture.hpp"
#include "ui/information_pages.hpp"
#include "ui/main_screen.hpp"
#include "ui/message_dialog_screen.hpp"
#include "ui/question_dialog_screen.hpp"
#include "ui/time_change_screen.hpp"
#include "ui/wide_message_dialog_screen.hpp"

namespace calward {
namespace {

using platform::ColourModel;
using platform::Frame;
using platform::TerminalProfile;
using platform::TerminalSize;

// The name goes into failure messages, to tell which profile went wrong; the profile itself is
// handed to both draws.
struct NamedProfile {
    const char* name;
    TerminalProfile profile;
};

// Built once, at the first call, and handed out by reference. A setting that an entry leaves out
// takes the default that TerminalProfile declares, so changing a default there changes what these
// entries test.
const std::vector<NamedProfile>& profiles() {
    static const std::vector<NamedProfile> all{
        {"xterm truecolor", {.colours = ColourModel::Truecolor, .repeatsCharacters = true}},
        {"xterm 16 colours", {.colours = ColourModel::Ansi16, .repeatsCharacters = true}},
        {"16 colours without REP", {.colours = ColourModel::Ansi16}},
        {"16 colours, narrow", {.colours = ColourModel::Ansi16, .utf8 = false, .repeatsCharacters = true}},
        {"linux console", {.colours = ColourModel::LinuxConsole}},
        {"vt220", {.colours = ColourModel::Vt100}},
        {"vt220 with line drawing", {.colours = ColourModel::Vt100, .lineDrawingInUtf8 = true}},
        {"xterm with line drawing",
         {.colours = ColourModel::Ansi16, .repeatsCharacters = true, .lineDrawingInUtf8 = true}},
        {"vt220, narrow", {.colours = ColourModel::Vt100, .utf8 = false}},
        {"vt100", {.colours = ColourModel::Vt100, .vt220 = false}},
        {"vt100, narrow", {.colours = ColourModel::Vt100, .utf8 = false, .vt220 = false}},
        {"no background-colour erase", {.colours = ColourModel::Ansi16, .erasesInBackground = false}},
    };
    return all;
}

// The handle comes from a C library, so it has to go back through vterm_free; the plain delete of
// a unique_ptr would be wrong for it.
struct VTermDeleter {
    void operator()(VTerm* vt) const { vterm_free(vt); }
};

// A libvterm screen fed the renderer's bytes, with the cursor's visibility followed.
class Terminal {
public:
    // libvterm keeps the address of callbacks_ and of this object, so a Terminal must stay where
    // it was built: after a move the library would still point at the old one.
    Terminal(TerminalSize size, bool utf8) : size_(size), vt_(vterm_new(size.rows, size.columns)) {
        vterm_set_utf8(vt_.get(), utf8 ? 1 : 0);
        VTermScreen* screen = vterm_obtain_screen(vt_.get());
        // Without captures the lambda converts to the plain function pointer libvterm takes; the
        // object comes back through user, which is the this given at registration. Returning 1
        // reports the property as handled, also for those that are not followed here.
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Terminal*>(user)->cursorVisible_ = value->boolean != 0;
            return 1;
        };
        vterm_screen_set_callbacks(screen, &callbacks_, this);
        // The reset comes after the callbacks are set, so that what it announces about the cursor
        // already reaches cursorVisible_.
        vterm_screen_reset(screen, 1);
    }
    // Calls add up: each one goes on from the screen, pen and cursor the bytes before it left,
    // which is how a change is drawn over a previous frame.
    void feed(const std::string& bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

    // Cell by cell, what a reader sees: glyph (erased shows blank), colours and attributes;
    // then the cursor. Empty when both show the same.
    std::string differences(const Terminal& other) const {
        // Both terminals must have the same size, since the loops take this one's rows and columns
        // and read the other at the same places.
        std::ostringstream out;
        for (int row = 0; row < size_.rows; ++row) {
            for (int column = 0; column < size_.columns; ++column) {
                const std::string mine = described(row, column);
                const std::string theirs = other.described(row, column);
                if (mine != theirs) {
                    out << "row " << row + 1 << " column " << column + 1 << ": " << mine << " instead of " << theirs
                        << "\n";
                    // The report stops at the first line that takes it past 600 characters;
                    // otherwise a screen wrong throughout could give 3000 lines at 30 x 100.
                    if (out.tellp() > 600) return out.str();
                }
            }
        }
        if (cursorVisible_ != other.cursorVisible_) out << "cursor visible " << cursorVisible_ << "\n";
        // The position counts only while the cursor is shown, because a hidden one may rest
        // anywhere without a reader noticing. If only one terminal shows it, the line above has
        // already reported that.
        if (cursorVisible_ && cursor() != other.cursor()) out << "cursor at " << cursor() << "\n";
        return out.str();
    }

private:
    std::string cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &position);
        return std::to_string(position.row + 1) + "," + std::to_string(position.col + 1);
    }

    static std::string colour(const VTermColor& c, bool foreground) {
        // The default is asked for first, because libvterm marks it by a flag beside the colour's
        // own kind. A default colour therefore differs from the same colour set explicitly, even
        // where the two would look alike.
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default";
        if (VTERM_COLOR_IS_INDEXED(&c)) return "index " + std::to_string(c.indexed.idx);
        return "rgb " + std::to_string(c.rgb.red) + "/" + std::to_string(c.rgb.green) + "/" +
               std::to_string(c.rgb.blue);
    }

    std::string described(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(vterm_obtain_screen(vt_.get()), VTermPos{row, column}, &cell);
        // An erased cell holds no character at all. Read as a blank it gives "U+20", the same as a
        // written space, so an erase in the right colours passes for the spaces the plain draw
        // writes.
        const char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        std::ostringstream out;
        out << "U+" << std::hex << static_cast<unsigned>(glyph) << std::dec << " " << colour(cell.fg, true) << " on "
            << colour(cell.bg, false) << (cell.attrs.bold ? " bold" : "") << (cell.attrs.underline ? " underline" : "")
            << (cell.attrs.blink ? " blink" : "") << (cell.attrs.reverse ? " reverse" : "")
            << (cell.attrs.italic ? " italic" : "");
        return out.str();
    }

    TerminalSize size_;
    std::unique_ptr<VTerm, VTermDeleter> vt_;
    // Zeroed, so that the callbacks not set here are null and libvterm passes over them.
    VTermScreenCallbacks callbacks_{};
    // Changed by the settermprop callback alone, as the fed bytes show or hide the cursor.
    bool cursorVisible_ = true;
};

using testing::DeclaredScreen;
using testing::declaredScreens;
using testing::ProgramVariables;

// Rows, then columns: 25 by 80, one larger both ways, one a row shorter and one twenty columns
// narrower.
constexpr TerminalSize Sizes[] = {{25, 80}, {30, 100}, {24, 80}, {25, 60}};

// The frame as drawn, also with the blink bit blinking, and with the cursor shown somewhere.
std::vector<Frame> variants(Frame frame) {
    // The order of the result matters: the dialog test reads the cells of the first and pairs the
    // frames by index. Row 17, column 26 lies within each of the Sizes, so the cursor has a place
    // to be shown on all of them.
    frame.cursorVisible = false;
    Frame blinking = frame;
    blinking.blink = !frame.blink;
    blinking.cursorVisible = true;
    blinking.cursorRow = 17;
    blinking.cursorColumn = 26;
    return {frame, blinking};
}

// Both models first get the same plain draw of the previous frame, if there is one, so a
// difference can come only from the step to the next frame. A failing ASSERT leaves just this
// function: the caller goes on with its next size or profile.
void expectSameOnTheModel(const std::string& what, const Frame* previous, const Frame& next,
                          const TerminalProfile& profile, TerminalSize size) {
    testing::VtScreen plain(size.rows, size.columns);
    testing::VtScreen economical(size.rows, size.columns);
    plain.expectColours = economical.expectColours = profile.colours != ColourModel::Vt100;
    if (previous != nullptr) {
        plain.feed(testing::plainDraw(*previous, profile, size));
        economical.feed(testing::plainDraw(*previous, profile, size));
    }
    plain.feed(testing::plainDraw(next, profile, size));
    economical.feed(platform::renderFrame(previous, next, profile, size));
    // The message is evaluated only when the assertion fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(economical.faults.empty()) << what << ": " << economical.faults.front();
    // The model counts rows and columns from 1, where libvterm counts from 0.
    for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
            ASSERT_EQ(economical.at(row, column).character, plain.at(row, column).character)
                << what << ": row " << row << " column " << column;
            ASSERT_EQ(economical.at(row, column).pen, plain.at(row, column).pen)
                << what << ": row " << row << " column " << column;
        }
    }
}

// Runs every profile at every size, 48 combinations for one call, each on new terminals so that
// nothing is carried over. With a null previous the next frame is drawn whole; otherwise the
// renderer sends the change from previous, over a plain draw of it.
void expectSameAsPlain(const std::string& what, const Frame* previous, const Frame& next) {
    for (const NamedProfile& p : profiles()) {
        for (TerminalSize size : Sizes) {
            Terminal plain(size, p.profile.utf8);
            Terminal economical(size, p.profile.utf8);
            if (previous != nullptr) {
                plain.feed(testing::plainDraw(*previous, p.profile, size));
                economical.feed(testing::plainDraw(*previous, p.profile, size));
            }
            plain.feed(testing::plainDraw(next, p.profile, size));
            economical.feed(platform::renderFrame(previous, next, p.profile, size));
            EXPECT_EQ(economical.differences(plain), "")
                << what << ", " << p.name << ", " << size.rows << " x " << size.columns;
            if (previous != nullptr) {
                // Both drawn economically, the change starting from the pen the whole draw left.
                Terminal chained(size, p.profile.utf8);
                platform::PenState pen;
                chained.feed(platform::renderFrame(nullptr, *previous, p.profile, size, &pen));
                chained.feed(platform::renderFrame(previous, next, p.profile, size, &pen));
                // The plain terminal already shows the next frame, so it serves as the reference
                // for this second way of getting there too.
                EXPECT_EQ(chained.differences(plain), "")
                    << what << " after a whole draw, " << p.name << ", " << size.rows << " x " << size.columns;
            }
            expectSameOnTheModel(what + ", " + p.name, previous, next, p.profile, size);
        }
    }
}

// One test for each declared screen, so that the slowest (a dialog drawn both ways on every
// profile and size) run side by side.
class EconomicalPaint : public testing::ScreenLayerTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Finds the screen by the test's parameter. An unknown name throws, as there is no screen to
    // refer to, and the test fails with that name.
    const DeclaredScreen& declared() const {
        for (const DeclaredScreen& screen : declaredScreens()) {
            if (screen.name == GetParam()) return screen;
        }
        throw std::logic_error("no screen " + GetParam());
    }
};

TEST_P(EconomicalPaint, ScreenDrawnWholeShowsWhatEveryCellWrittenShows) {
    ProgramVariables variables;
    ScreenHandle screen = instantiateScreen(declared().screen());
    bindVariables(screen, declared().bindings(variables));
    openScreen(screen);
    // Each frame is drawn with no previous one, so this covers whole draws only; DialogPaint
    // covers the changes.
    for (const Frame& frame : variants(videoFrame())) expectSameAsPlain(declared().name, nullptr, frame);
    closeScreen(screen);
    releaseScreen(screen);
}

// The dialog opened over the correction screen and closed again: the changes both ways.
class DialogPaint : public EconomicalPaint {};

TEST_P(DialogPaint, OverTheCorrectionScreenAndBackShowsWhatAWholeDrawShows) {
    ProgramVariables variables;
    ScreenHandle main = instantiateScreen(MainScreen());
    bindVariables(main, mainScreenBindings(variables.main));
    openScreen(main);
    ScreenHandle correction = instantiateScreen(DateCorrectionScreen());
    bindVariables(correction, variables.correction.bindings());
    openScreen(correction);
    // Taken before the dialog opens, since videoFrame() gives what is on the screen at the time of
    // the call.
    const std::vector<Frame> under = variants(videoFrame());
    ScreenHandle dialog = instantiateScreen(declared().screen());
    bindVariables(dialog, declared().bindings(variables));
    openScreen(dialog);
    std::vector<Frame> over = variants(videoFrame());
    // Hidden in both variants: the second pair therefore has to put out the cursor shown at row
    // 17, column 26 on opening, and bring it back on closing.
    for (Frame& frame : over) frame.cursorVisible = false;
    closeScreen(dialog);
    // The closing change is drawn towards the frames taken before the dialog, which is right only
    // if closing it really restores those cells.
    ASSERT_EQ(videoFrame().cells, under[0].cells) << declared().name << " closed";
    // Frames of the same index were made by the same variant, so a change goes from one blink
    // setting to its counterpart, not across the two.
    for (std::size_t k = 0; k < under.size(); ++k) {
        expectSameAsPlain(declared().name + " opening", &under[k], over[k]);
        expectSameAsPlain(declared().name + " closing", &over[k], under[k]);
    }
    releaseScreen(dialog);
    closeScreen(correction);
    releaseScreen(correction);
    closeScreen(main);
    releaseScreen(main);
}

// Every declared screen, or its dialogs only (all but the two full screens).
std::vector<std::string> screenNames(bool dialogsOnly) {
    std::vector<std::string> names;
    for (const DeclaredScreen& screen : declaredScreens()) {
        // The full screens are known by these literal names: another one added to the declared
        // screens would count as a dialog until it is listed here.
        if (!dialogsOnly || (screen.name != "DateCorrection" && screen.name != "MainScreen"))
            names.push_back(screen.name);
    }
    return names;
}

// The name becomes part of the test's name, so it must be unique and made of characters googletest
// accepts there.
std::string nameOf(const ::testing::TestParamInfo<std::string>& screen) { return screen.param; }

// A dialog's name is in both lists: the first suite draws it whole, the second as a change over
// the correction screen.
INSTANTIATE_TEST_SUITE_P(DeclaredScreens, EconomicalPaint, ::testing::ValuesIn(screenNames(false)), nameOf);
INSTANTIATE_TEST_SUITE_P(DeclaredDialogs, DialogPaint, ::testing::ValuesIn(screenNames(true)), nameOf);

}  // namespace
}  // namespace calward
