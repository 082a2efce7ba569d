// A screen shaped like the date-correction screen (six display-only fields, the date entry, two
// buttons) open on its variables: for the screen-layer tests of fields and of editing in them.
#pragma once

#include <vector>

#include "support/screen_fixture.hpp"
#include "values/date_time.hpp"

namespace calward::testing {

inline const ButtonColours Blinking{0x17, 0xC7, 0x18, 0x1F, 0xCF};

inline ScreenDefinition correctionLike() {
    ScreenDefinition screen;
    screen.rows = 23;
    screen.columns = 80;
    screen.placement = Placement::Explicit;
    screen.top = 2;
    screen.left = 1;
    screen.alertKeys = {{Key::F1, Key::F1}};
    screen.elements = {
        ColourArea{1, 26, 1, 31, 0x4F},
        DisplayField{1, 27, 8, 0xCF},                               // display field 1
        EntryField{7, 68, "s4", DisplayOnly},                       // 1
        EntryField{7, 73, "s4", DisplayOnly},                       // 2
        EntryField{8, 56, "s19", DisplayOnly, {0x74, 0x07, 0x78}},  // 3
        Prompt{9, 7, "Current BIOS date:"},
        EntryField{9, 26, "d2", DisplayOnly, {0x74, 0x07, 0x78}},    // 4
        EntryField{9, 56, "s19", DisplayOnly, {0xF4, 0x07, 0x78}},   // 5
        EntryField{10, 56, "s19", DisplayOnly, {0x74, 0x07, 0x78}},  // 6
        Prompt{16, 6, "Enter correct date:"},
        EntryField{16, 26, "d2", InsertMode, {0x74, 0x0F, 0x78}},  // 7
        Button{16, 53, 0, "  E&xit  |", Blinking, Key::Enter},     // 8
        Button{16, 64, 0, "  &Info [F1]  ", Blinking},             // 9
    };
    return screen;
}

// The field numbers of the date entry and the buttons after it.
inline constexpr int DateEntryField = 7;
inline constexpr int ExitButton = 8;
inline constexpr int InfoButton = 9;

struct CorrectionVariables {
    FixedText<4> lower{"1999"};
    FixedText<4> upper{"2030"};
    FixedText<19> status1{"DEMO MODE SELECTED,"};
    DayNumber current = makeDate(1, 1, 1980);
    FixedText<19> status2{"  INVALID DATE!    "};
    FixedText<19> status3{"DATE MAY BE VALID! "};
    DayNumber entered = 0;
    std::vector<Binding> bindings() {
        return {TextRef(lower),   TextRef(upper),   TextRef(status1), &current,
                TextRef(status2), TextRef(status3), &entered};
    }
};

class CorrectionLikeScreen : public ScreenLayerTest {
protected:
    void SetUp() override {
        ScreenLayerTest::SetUp();
        open();
    }
    // A fresh screen on fresh variables, open, the date entry focused.
    void open() {
        v = CorrectionVariables{};
        screen = instantiateScreen(correctionLike());
        bindVariables(screen, v.bindings());
        openScreen(screen);
    }
    CorrectionVariables v;
    ScreenHandle screen;
};

}  // namespace calward::testing
