// Every button and entry field of every screen shows its focus, and every hot letter stands
// out, on every terminal profile: on a monochrome one by reverse, bold or underline, never by
// blink alone (many terminals and serial emulators do not blink).
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/renderer.hpp"
#include "platform_vt_screen.hpp"
#include "support/declared_screens.hpp"

namespace calward {
namespace {

using platform::ColourModel;
using platform::TerminalProfile;
using testing::VtPen;

struct Pair {
    std::string what;
    std::uint8_t first, second;  // attributes that must look different
};

// The pairs one screen's elements must tell apart.
void pairsOf(const ScreenElement& element, const std::string& screen, std::vector<Pair>& pairs) {
    if (const Button* button = std::get_if<Button>(&element)) {
        const ButtonColours& c = button->colours;
        const std::string name = screen + " button \"" + button->caption + "\"";
        pairs.push_back({name + " focused", c.normal, c.focused});
        pairs.push_back({name + " hot letter", c.normal, c.hotNormal});
        pairs.push_back({name + " hot letter focused", c.focused, c.hotFocused});
    } else if (const EntryField* field = std::get_if<EntryField>(&element)) {
        if (field->flags & DisplayOnly) return;  // never takes the focus
        pairs.push_back(
            {screen + " field " + field->picture + " focused", field->colours.normal, field->colours.focused});
    } else if (const RepeatGroup* group = std::get_if<RepeatGroup>(&element)) {
        for (const RepeatedElement& inner : group->elements) {
            std::visit([&](const auto& e) { pairsOf(ScreenElement{e}, screen, pairs); }, inner);
        }
    }
}

std::vector<Pair> allPairs() {
    std::vector<Pair> pairs;
    for (const testing::DeclaredScreen& s : testing::declaredScreens()) {
        for (const ScreenElement& element : s.screen().elements) pairsOf(element, s.name, pairs);
    }
    return pairs;
}

// How a terminal shows a cell of the attribute, read back from what the renderer sent.
VtPen shown(std::uint8_t attribute, bool blink, const TerminalProfile& profile) {
    platform::Frame frame;
    frame.cursorVisible = false;
    frame.blink = blink;
    frame.at(1, 1) = {'#', attribute};
    testing::VtScreen screen(25, 80);
    screen.feed(platform::renderFrame(nullptr, frame, profile, {25, 80}));
    return screen.at(1, 1).pen;
}

TEST(FocusShown, OnEveryProfileWithoutBlinkAlone) {
    const std::vector<Pair> pairs = allPairs();
    ASSERT_FALSE(pairs.empty());
    const TerminalProfile profiles[] = {{ColourModel::Truecolor},
                                        {ColourModel::Ansi16},
                                        {ColourModel::LinuxConsole},
                                        {ColourModel::Vt100, true, true, false},
                                        {ColourModel::Vt100}};
    for (const TerminalProfile& profile : profiles) {
        for (bool blink : {true, false}) {
            for (const Pair& pair : pairs) {
                VtPen first = shown(pair.first, blink, profile);
                VtPen second = shown(pair.second, blink, profile);
                // Blinking is the one attribute that may not carry the difference.
                first.blink = second.blink = false;
                EXPECT_NE(first, second) << pair.what << " on profile " << static_cast<int>(profile.colours)
                                         << (blink ? " with" : " without") << " blinking";
            }
        }
    }
}

}  // namespace
}  // namespace calward
