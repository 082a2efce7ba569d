// Every screen the program declares, with the bindings the program gives it and the records it
// binds filled so that what they hold shows: for the tests that open or paint every screen.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/main_locals.hpp"
#include "core/program_settings.hpp"
#include "correction/date_correction_screen.hpp"
#include "ui/information_pages.hpp"
#include "ui/main_screen.hpp"
#include "ui/message_dialog_screen.hpp"
#include "ui/question_dialog_screen.hpp"
#include "ui/time_change_screen.hpp"
#include "ui/wide_message_dialog_screen.hpp"
#include "values/date_time.hpp"

namespace calward::testing {

// The records the program binds, with something in each field.
struct ProgramVariables {
    MainLocals main;
    MessageDialogVariables message;
    QuestionDialogVariables question;
    TimeChangeVariables time;
    DateCorrectionVariables correction;
    ProgramVariables() {
        main.MouseNotice = "Mouse disabled";
        message.okCaption = "      &Ok";
        question.left = "   &Ok/Yes";
        time.CurrentTime = packTime(13 * 360000 + 45 * 6000 + 1);
        correction.EnteredDate = makeDate(1, 1, 2000);
        ProgramSettings.InfoPage = "3";
    }
};

struct DeclaredScreen {
    std::string name;  // a test name's part
    std::function<const ScreenDefinition&()> screen;
    std::function<std::vector<Binding>(ProgramVariables&)> bindings;  // as the program makes them
};

inline const InformationPage& informationPage(std::size_t number) {
    static const std::array<InformationPage, 7> pages = informationPages();
    return pages[number - 1];
}

inline const std::vector<DeclaredScreen>& declaredScreens() {
    static const std::vector<DeclaredScreen> screens = [] {
        std::vector<DeclaredScreen> all{
            {"MainScreen", MainScreen, [](ProgramVariables& v) { return mainScreenBindings(v.main); }},
            {"MessageDialog", MessageDialogScreen, [](ProgramVariables& v) { return v.message.bindings(); }},
            {"WideMessageDialog", WideMessageDialogScreen, [](ProgramVariables& v) { return v.message.bindings(); }},
            {"QuestionDialog", QuestionDialogScreen, [](ProgramVariables& v) { return v.question.bindings(); }},
            {"TimeChange", TimeChangeScreen, [](ProgramVariables& v) { return v.time.bindings(); }},
            {"DateCorrection", DateCorrectionScreen, [](ProgramVariables& v) { return v.correction.bindings(); }},
        };
        for (std::size_t n = 1; n <= 7; ++n) {
            all.push_back({"InformationPage" + std::to_string(n),
                           [n]() -> const ScreenDefinition& { return informationPage(n).screen; },
                           [n](ProgramVariables&) { return informationPage(n).bindings; }});
        }
        return all;
    }();
    return screens;
}

}  // namespace calward::testing
