// Every screen of the program with the bindings the program gives it: they fit and show their
// variables, and a binding of the wrong count or kind stops the program instead of drawing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/main_locals.hpp"
#include "core/program_settings.hpp"
#include "correction/date_correction_screen.hpp"
#include "support/case_names.hpp"
#include "support/declared_screens.hpp"
#include "support/screen_fixture.hpp"
#include "ui/information_pages.hpp"
#include "ui/main_screen.hpp"
#include "ui/message_dialog_screen.hpp"
#include "ui/question_dialog_screen.hpp"
#include "ui/screen_placement.hpp"
#include "ui/time_change_screen.hpp"
#include "ui/wide_message_dialog_screen.hpp"

namespace calward {
namespace {

using testing::modelText;

using testing::DeclaredScreen;
using testing::ProgramVariables;

// A bound field as the screen shows it: window row and column, and the text.
struct Shown {
    int row = 1;
    int column = 1;
    // The length of this text sets how many cells are compared, so leading blanks count: "
    // 1/01/2000" checks ten cells, the padded month among them.
    std::string text;
};

struct ScreenCase {
    std::string name;
    std::function<const ScreenDefinition&()> screen;
    std::function<std::vector<Binding>(ProgramVariables&)> bindings;  // as the program makes them
    Shown shown;
    // googletest finds this by argument lookup when it prints a parameter; without it a failure
    // would show the raw bytes of the case.
    friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
};

// Where each screen shows one of its bound variables.
const std::vector<ScreenCase>& everyScreen() {
    static const std::vector<ScreenCase> cases = [] {
        const std::vector<std::pair<std::string, Shown>> shown{
            {"MainScreen", {.row = 6, .column = 24, .text = "Mouse disabled"}},
            {"MessageDialog", {.row = 7, .column = 23, .text = "      Ok"}},
            {"WideMessageDialog", {.row = 7, .column = 33, .text = "      Ok"}},
            {"QuestionDialog", {.row = 7, .column = 13, .text = "   Ok/Yes"}},
            {"TimeChange", {.row = 3, .column = 27, .text = "13:45"}},
            {"DateCorrection", {.row = 16, .column = 26, .text = " 1/01/2000"}},
            {"InformationPage1", {.row = 7, .column = 37, .text = "1999"}},
            {"InformationPage2", {.row = 22, .column = 72, .text = "3"}},
            {"InformationPage3", {.row = 19, .column = 63, .text = "1999"}},
            {"InformationPage4", {.row = 12, .column = 39, .text = "2030"}},
            {"InformationPage5", {.row = 16, .column = 17, .text = "2079"}},
            {"InformationPage6", {.row = 22, .column = 72, .text = "3"}},
            {"InformationPage7", {.row = 22, .column = 77, .text = "1"}},
        };
        std::vector<ScreenCase> all;
        for (const DeclaredScreen& declared : testing::declaredScreens()) {
            for (const auto& [name, place] : shown) {
                // A declared screen with no row in the table is left out here without a word, as
                // is a row whose name matches no screen. The size check below catches a screen
                // left out this way.
                if (name == declared.name) all.push_back({declared.name, declared.screen, declared.bindings, place});
            }
        }
        return all;
    }();
    return cases;
}

TEST(ScreenBindingsTable, SaysWhereEveryDeclaredScreenShowsAVariable) {
    EXPECT_EQ(everyScreen().size(), testing::declaredScreens().size());
}

// Inside calward the plain name testing means calward::testing, so googletest's own classes need
// the leading colons.
class ScreenBindings : public testing::ScreenLayerTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenBindings, TheProgramsBindingsFitAndShowTheirVariables) {
    const ScreenCase& c = GetParam();
    ProgramVariables variables;
    ScreenHandle screen = instantiateScreen(c.screen());
    bindVariables(screen, c.bindings(variables));
    openScreen(screen);
    const WindowArea window = placeWindow(c.screen());
    const int width = static_cast<int>(c.shown.text.size());
    // Window and field positions both count from 1, hence the - 1: field row 6 in a window whose
    // top is 1 is screen row 6.
    EXPECT_EQ(modelText(window.top + c.shown.row - 1, window.left + c.shown.column - 1, width), c.shown.text);
    closeScreen(screen);
    releaseScreen(screen);
}

// Each bound place in turn given a variable of a kind it cannot show: a day where a text is
// bound, a text anywhere else (a time field, a date field, a repeat index).
std::vector<Binding> withAMisfit(std::vector<Binding> bindings, std::size_t place, FixedText<4>& text, DayNumber& day) {
    // Changes its own copy, so the caller's list stays right for the next place. text and day come
    // by reference because the new binding points at them after this returns.
    if (std::holds_alternative<TextRef>(bindings[place])) {
        bindings[place] = &day;
    } else {
        bindings[place] = TextRef(text);
    }
    return bindings;
}

TEST_P(ScreenBindings, AWrongCountOrKindStopsTheProgramAtTheBinding) {
    const ScreenCase& c = GetParam();
    ProgramVariables variables;
    const std::vector<Binding> real = c.bindings(variables);
    // Taking off or repeating the last binding below needs a list that has one.
    ASSERT_FALSE(real.empty());
    // EXPECT_DEATH runs this in a child process, so the screens made here leave nothing behind in
    // the test itself. openScreen() follows so that an accepted misfit goes on to draw, and the
    // death test fails.
    auto bind = [&](std::vector<Binding> bindings) {
        ScreenHandle screen = instantiateScreen(c.screen());
        bindVariables(screen, std::move(bindings));
        openScreen(screen);
    };
    // EXPECT_DEATH matches its pattern against the child's standard error, so this is set before
    // the first one.
    machine.standardErrorPassedOn = true;
    std::vector<Binding> fewer(real.begin(), real.end() - 1);
    EXPECT_DEATH(bind(fewer), "screen binding fault: " + std::to_string(fewer.size()) + " variables for " +
                                  std::to_string(real.size()) + " bound places");
    // Repeating the last binding keeps every kind right and leaves only the count wrong: 3 places
    // would get 4 variables.
    std::vector<Binding> more = real;
    more.push_back(real.back());
    EXPECT_DEATH(bind(more), "screen binding fault: " + std::to_string(more.size()) + " variables for");
    FixedText<4> text("text");
    DayNumber day = 0;
    // The count is right here, so the kind is the only fault. Messages number variables from 1, so
    // place 0 is reported as variable 1.
    for (std::size_t place = 0; place < real.size(); ++place) {
        EXPECT_DEATH(bind(withAMisfit(real, place, text, day)),
                     "screen binding fault: variable " + std::to_string(place + 1) + " does not fit")
            << "place " << place + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenBindings, ::testing::ValuesIn(everyScreen()), testing::ByName{});

}  // namespace
}  // namespace calward
