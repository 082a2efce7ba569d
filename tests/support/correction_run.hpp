// Whole runs down the alarm and correction road on the simulated machine: a script that
// answers each wait after a quiet moment (so no keyboard flush takes the answer) and notes
// what was on view when it answered, read back as dialog titles, lines and buttons.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward::testing {

// What stood in front when a wait was answered.
struct View {
    enum class Kind { Console, MainScreen, CorrectionScreen, Question, Message, WideMessage, InformationPage, Other };
    Kind kind = Kind::Console;
    std::string title;                 // dialogs: the title bar, trimmed
    std::array<std::string, 3> lines;  // dialogs: the three message rows, trimmed
    std::string buttons;               // questions: "left|right", captions trimmed
    std::string page;                  // information pages: "n of m"
    std::string label;                 // what the test called it when it noted it
    platform::Frame frame;             // the whole presented frame
};

inline std::string trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

inline View look(const SimulatedPlatform& m) {
    View view;
    view.frame = m.frame();
    if (!m.fullScreen) return view;  // the console: no screen is open
    constexpr std::uint8_t TitleBar = 0x4E;
    if (m.attributeAt(9, 2) == TitleBar && m.attributeAt(9, 78) == TitleBar) {
        view.kind = View::Kind::WideMessage;
        view.title = trimmed(m.textAt(9, 10, 60));
        for (int i = 0; i < 3; ++i) view.lines[static_cast<std::size_t>(i)] = trimmed(m.textAt(11 + i, 5, 72));
        return view;
    }
    if (m.attributeAt(9, 12) == TitleBar && m.attributeAt(9, 68) == TitleBar) {
        view.title = trimmed(m.textAt(9, 25, 30));
        for (int i = 0; i < 3; ++i) view.lines[static_cast<std::size_t>(i)] = trimmed(m.textAt(11 + i, 15, 51));
        // A question's second button reaches column 57; a message has the window colour there.
        if (m.attributeAt(15, 57) != 0x70) {
            view.kind = View::Kind::Question;
            view.buttons = trimmed(m.textAt(15, 24, 12)) + "|" + trimmed(m.textAt(15, 46, 12));
        } else {
            view.kind = View::Kind::Message;
        }
        return view;
    }
    if (m.textAt(23, 53, 18) == "Information Screen") {
        view.kind = View::Kind::InformationPage;
        view.page = trimmed(m.textAt(23, 72, 1)) + " of " + trimmed(m.textAt(23, 77, 1));
        return view;
    }
    if (m.rowText(2).find("BIOS DATE INCORRECT!") != std::string::npos) {
        view.kind = View::Kind::CorrectionScreen;
        return view;
    }
    if (m.rowText(1).find("CALWARD Year 2000 Check & Change") != std::string::npos) {
        view.kind = View::Kind::MainScreen;
        return view;
    }
    view.kind = View::Kind::Other;
    return view;
}

// A dialog's title, or a name for the screen on view, for comparing whole sequences.
inline std::string nameOf(const View& view) {
    switch (view.kind) {
        case View::Kind::Console: return "<console>";
        case View::Kind::MainScreen: return "<main screen>";
        case View::Kind::CorrectionScreen: return "<correction screen>";
        case View::Kind::InformationPage: return "<page " + view.page + ">";
        case View::Kind::Other: return "<other>";
        default: return view.title;
    }
}

class Script {
public:
    explicit Script(SimulatedPlatform& machine) : m_(machine), seen_(std::make_shared<std::vector<View>>()) {}

    // Answers the next wait with the key, noting what was on view.
    Script& press(KeyCode key) {
        m_.pause(10);
        auto seen = seen_;
        SimulatedPlatform* m = &m_;
        m_.then([seen, m] { seen->push_back(look(*m)); });
        m_.key(key);
        return *this;
    }
    Script& press(KeyCode key, int times) {
        for (int i = 0; i < times; ++i) press(key);
        return *this;
    }
    // Notes what is on view at the next wait, without answering it, under the label if any.
    Script& note(std::string label = {}) {
        m_.pause(10);
        auto seen = seen_;
        SimulatedPlatform* m = &m_;
        m_.then([seen, m, label] {
            seen->push_back(look(*m));
            seen->back().label = label;
        });
        return *this;
    }
    // Typed into the field being edited.
    Script& type(std::string_view text) {
        m_.pause(10);
        m_.keys(text);
        return *this;
    }
    // The alarm answered with a key other than Escape, the notices and the two notes acknowledged,
    // the offer of the information pages declined: the correction screen waits for input.
    Script& toCorrectionScreen(int overrideNotices = 0, int demonstrationNotices = 0) {
        press(Key::Enter);                        // the console alarm
        press(Key::Enter, overrideNotices);       // in-effect or error notices, waiting for Ok
        press(Key::Enter, 2);                     // the date-error and navigation notes
        press(Key::Enter, demonstrationNotices);  // "C&ontinue"
        press(Key::Escape);                       // "View Program Information Now?": no
        return *this;
    }
    // From the date field: Exit, and through the two warnings while the system date is bad.
    Script& exitWithBadDate() {
        press(Key::Tab).press(Key::Enter);
        press(Key::alt('O')).press(Key::alt('O'));
        return *this;
    }
    // From the date field: Exit, no time change, quit.
    Script& exitWithGoodDate() {
        press(Key::Tab).press(Key::Enter);
        press(Key::Escape).press(Key::Enter);
        return *this;
    }

    const std::vector<View>& seen() const { return *seen_; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const View& view : *seen_) out.push_back(nameOf(view));
        return out;
    }
    // The nth view (from 1) with this title (dialogs) or name (screens); nullptr when none.
    const View* find(std::string_view name, int nth = 1) const {
        for (const View& view : *seen_) {
            if (nameOf(view) == name && --nth == 0) return &view;
        }
        return nullptr;
    }
    // The view `steps` on from the first with this title or name: what its answer led to.
    const View* after(std::string_view name, std::size_t steps = 1) const {
        const View* first = find(name);
        if (!first) return nullptr;
        std::size_t at = static_cast<std::size_t>(first - seen_->data()) + steps;
        return at < seen_->size() ? &(*seen_)[at] : nullptr;
    }
    // The view noted under this label; nullptr when none.
    const View* noted(std::string_view label) const {
        for (const View& view : *seen_) {
            if (!label.empty() && view.label == label) return &view;
        }
        return nullptr;
    }

private:
    SimulatedPlatform& m_;
    std::shared_ptr<std::vector<View>> seen_;
};

// A run of the whole program on this machine, started at that local date and time.
inline void start(SimulatedPlatform& machine, const char* tail, int year, int month, int day, int hour = 12,
                  int minute = 0) {
    resetProgramState(machine);
    machine.tail = tail;
    machine.setNow(year, month, day, hour, minute);
}

inline std::string textIn(const View& view, int row, int column, int width) {
    std::string text;
    for (int c = column; c < column + width; ++c) text.push_back(static_cast<char>(view.frame.at(row, c).character));
    return text;
}

inline std::uint8_t attributeIn(const View& view, int row, int column) { return view.frame.at(row, column).attribute; }

inline const Tone TwoToneHigh{800, 50};
inline const Tone TwoToneLow{400, 50};
inline const Tone ShortTone{800, 25};
inline const Tone LowTone{150, 16};

inline std::size_t countTones(const SimulatedPlatform& m, const Tone& tone) {
    std::size_t n = 0;
    for (const Tone& t : m.tones) n += t == tone ? 1u : 0u;
    return n;
}

}  // namespace calward::testing
