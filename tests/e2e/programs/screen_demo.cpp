// A small program on the real Linux platform that shows the screen layer at work: colours,
// blinking, box glyphs, entry fields, buttons, an alert key and a shadowed window over the
// screen. The end-to-end tests drive it in a pseudo terminal.
//
// Arguments: "no-blink" leaves attribute bit 7 as a bright background.
// Exit code: 0 by the Exit button, 3 by Escape, 4 when the input went away.
#include <array>
#include <string>
#include <string_view>

#include "platform/linux/linux_clock.hpp"
#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/linux_system.hpp"
#include "platform/linux/linux_terminal.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"

namespace calward {
namespace {

// Builds a main screen and a small window as plain data and drives them from one loop. main
// installs the platform objects, then runDemo initializes the layer, instantiates the screen,
// binds its variables and opens it, in that order. Each accept yields a key and a field number,
// which turn into a status text, an opened window or an exit code. The end-to-end tests wait for
// those status texts word for word, so changing their wording breaks the tests.
const ButtonColours DemoButton{0x17, 0xC7, 0x18, 0x1F, 0xCF};

std::string boxRow(char left, char fill, char right, int width) {
    // width counts both corners, so 10 gives eight fill characters. It must be at least 2: a
    // negative difference would convert to a huge size_t.
    return std::string(1, left) + std::string(static_cast<std::size_t>(width - 2), fill) + std::string(1, right);
}

// Fields: 1 name, 2 date, 3 version (display-only), 4 Window, 5 Exit. Display field 1: status.
ScreenDefinition demoScreen() {
    ScreenDefinition screen;
    screen.windowColour = 0x17;
    screen.alertKeys = {{Key::F1, Key::F1}};
    auto& e = screen.elements;
    e.push_back(ColourArea{1, 1, 1, 80, 0x1F});
    e.push_back(Text{1, 3, "Screen layer demo", 0x1F});
    // Foreground colours 0-15 on black, then the eight backgrounds and the eight with bit 7.
    for (int colour = 0; colour < 16; ++colour) e.push_back(Text{3, 3 + colour * 2, "\xDB\xDB", colour});
    // Blanks show only their background, so the colour goes into the high four bits: 12 becomes
    // 0xC0, which is background 4 with bit 7 set.
    for (int colour = 0; colour < 16; ++colour) e.push_back(Text{4, 3 + colour * 2, "  ", colour << 4});
    e.push_back(Text{5, 3, "BLINK", 0xCE});
    e.push_back(Text{6, 3, boxRow('\xDA', '\xC4', '\xBF', 10), 0x1F});
    e.push_back(RepeatGroup{1, 1, false, {Text{7, 3, "\xB3", 0x1F}, Text{7, 12, "\xB3", 0x1F}}});
    e.push_back(Text{8, 3, boxRow('\xC0', '\xC4', '\xD9', 10), 0x1F});
    e.push_back(Text{6, 20, boxRow('\xC9', '\xCD', '\xBB', 10), 0x1E});
    e.push_back(RepeatGroup{1, 1, false, {Text{7, 20, "\xBA", 0x1E}, Text{7, 29, "\xBA", 0x1E}}});
    e.push_back(Text{8, 20, boxRow('\xC8', '\xCD', '\xBC', 10), 0x1E});
    e.push_back(Prompt{10, 3, "&Name:", {0x17, 0x1E, 0x18, 0x1F, 0x1F}});
    e.push_back(EntryField{10, 10, "s12", InsertMode, {0x70, 0x0F, 0x78}});
    e.push_back(Prompt{12, 3, "Date:", {0x17, 0x1E, 0x18, 0x1F, 0x1F}});
    e.push_back(EntryField{12, 10, "d2", InsertMode, {0x70, 0x0F, 0x78}});
    e.push_back(EntryField{14, 10, "s4", DisplayOnly, {0x1E, 0x07, 0x78}});
    e.push_back(Button{16, 3, 0, "  &Window  ", DemoButton});
    e.push_back(Button{16, 20, 0, "  E&xit  |", DemoButton, Key::Enter});
    e.push_back(Text{22, 3, "Status:"});
    e.push_back(DisplayField{22, 11, 60, 0x1E});
    return screen;
}

// Fields: 1 Yes, 2 No (carries Escape). Display fields: 1 title, 2 question.
ScreenDefinition windowScreen() {
    ScreenDefinition window;
    // No position is given. The tests find the window on rows 9-17 and columns 12-68, the middle
    // of a 25 x 80 screen, so a new size here moves the coordinates they check.
    window.rows = 9;
    window.columns = 57;
    window.shadow = true;
    window.windowColour = 0x70;
    window.elements = {
        ColourArea{1, 1, 1, 57, 0x4E},
        DisplayField{1, 14, 30, 0x4E},
        DisplayField{4, 4, 51},
        Button{7, 13, 12, "   &Yes", DemoButton},
        Button{7, 35, 12, "   &No", DemoButton, Key::Escape},
    };
    return window;
}

std::string keyName(KeyCode code) {
    switch (code) {
        case Key::Enter: return "Enter";
        case Key::Escape: return "Escape";
        case Key::F1: return "F1";
        case Key::MouseClick: return "click";
        case ' ': return "Space";
        default: break;
    }
    // Alt codes are taken as 0x400 plus the capital letter: 0x457 less 0x400 is 0x57, shown as
    // "Alt+W".
    if (code >= Key::alt('A') && code <= Key::alt('Z')) return std::string("Alt+") + static_cast<char>(code - 0x400);
    return "key " + std::to_string(code);
}

bool askInWindow() {
    ScreenHandle window = instantiateScreen(windowScreen());
    openScreen(window);
    showInDisplayField(window, 1, "         Demo window");
    showInDisplayField(window, 2, "                   Yes or No?");
    selectField(1);
    // Stays false when the input closes, so a lost terminal counts as No.
    bool yes = false;
    for (;;) {
        accept();
        // Any other way out of accept goes round again; only the two buttons or a closed input end
        // the wait.
        if (completedField() == 1 || completedField() == 2) {
            yes = completedField() == 1;
            break;
        }
        if (inputClosed()) break;
    }
    closeScreen(window);
    releaseScreen(window);
    return yes;
}

int runDemo(bool blink) {
    initializeScreenLayer();
    if (blink) {
        enableBlink();
    } else {
        disableBlink();
    }
    mouseOn(1, 1);
    FixedText<12> name;
    DayNumber date = 0;
    FixedText<4> version("1.5");
    ScreenHandle screen = instantiateScreen(demoScreen());
    // The list follows the field numbers: name for 1, date for 2, version for 3. These locals are
    // declared before the screen and outlive its release at the end of the function.
    bindVariables(screen, {TextRef(name), &date, TextRef(version)});
    openScreen(screen);
    showInDisplayField(screen, 1, "ready");
    int code = 0;
    for (;;) {
        displayFields(0, 0);
        accept();
        // Copied now because askInWindow runs accept itself. A window opened with Enter and
        // answered with Escape must still report "answer no after Enter".
        KeyCode key = lastKeyCode();
        int field = completedField();
        // Tested before the key and field, so lost input gives 4 whatever they hold, and the loop
        // cannot go on waiting for keys that will not come.
        if (inputClosed()) {
            code = 4;
            break;
        }
        std::string status;
        // Comes before the field tests because an alert also reports the field it was pressed on:
        // F1 in the date field would otherwise read as a completed date.
        if (key == Key::F1) {
            status = "alert F1 on field " + std::to_string(field);
        } else if (key == Key::Escape) {
            code = 3;
            break;
        } else if (field == 1) {
            status = "name [" + name.str() + "] by " + keyName(key);
        } else if (field == 2) {
            status = "date [" + formatDate(date, "d2") + "] by " + keyName(key);
        } else if (field == 4) {
            status = std::string(askInWindow() ? "answer yes" : "answer no") + " after " + keyName(key);
        } else if (field == 5) {
            break;
        }
        // A field with no branch above leaves status empty, which replaces the previous text.
        showInDisplayField(screen, 1, status);
    }
    closeScreen(screen);
    releaseScreen(screen);
    return code;
}

}  // namespace
}  // namespace calward

int main(int argc, char** argv) {
    using namespace calward::platform;
    // Only the first argument counts and it must match exactly; anything else leaves blinking on.
    bool blink = !(argc > 1 && std::string_view(argv[1]) == "no-blink");
    LinuxSystem system("");
    LinuxClock clock;
    LinuxTerminal terminal;
    LinuxSpeaker speaker;
    // The platform receives pointers to these locals, so they have to stay alive until runDemo
    // returns.
    install(Platform{&system, &clock, &terminal, &speaker});
    return calward::runDemo(blink);
}
