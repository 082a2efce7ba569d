// The real terminal: /dev/tty (or the terminal on the standard streams) in raw mode, ANSI
// output through the renderer, keys and clicks through the key parser, and the terminal given
// back as found on every way out.
#pragma once

#include <poll.h>
#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_parser.hpp"
#include "platform/linux/clock_set_watch.hpp"
#include "platform/linux/terminal_sequences.hpp"
#include "platform/linux/terminal_signals.hpp"
#include "platform/locale_codeset.hpp"
#include "platform/platform.hpp"
#include "platform/renderer.hpp"
#include "platform/terminal_profile.hpp"

namespace calward::platform {

struct LinuxTerminalOptions {
    // The program's own terminal, whatever stdin and stdout are redirected to.
    std::string device = "/dev/tty";
    // With no terminal at `device` (no controlling terminal), the one on standard input,
    // output or error.
    bool orStandardStreams = true;
    // Detected from the environment when not given.
    std::optional<TerminalProfile> profile;
    // Whether the terminal is a Linux virtual console; asked of the device when not given.
    std::optional<bool> virtualConsole;
    // Restore the terminal on signals, follow stops and size changes.
    bool handleSignals = true;
    // Another console of a round, beside the process's own terminal: the handlers of that one
    // give it back too, and a write it does not take in time drops it alone.
    bool besideAnother = false;
    // The terminal type of a console other than the process's own ("vt220"): the environment
    // (TERM, COLORTERM, a multiplexer's) speaks for the process's own terminal only.
    std::string terminalType;
};

class LinuxTerminal final : public Terminal {
public:
    LinuxTerminal();
    explicit LinuxTerminal(const LinuxTerminalOptions& options);
    ~LinuxTerminal() override;
    LinuxTerminal(const LinuxTerminal&) = delete;
    LinuxTerminal& operator=(const LinuxTerminal&) = delete;

    bool available() override;
    bool showsScreens() override;
    ConsoleStyle consoleStyle() override;
    void present(const Frame& frame) override;
    void leaveFullScreen() override;
    InputEvent readInput(int timeoutMilliseconds) override;
    void setMouseEnabled(bool enabled) override;
    void setInterruptKeys(bool enabled) override;
    void writeConsoleText(std::string_view text) override;
    void writeConsoleControl(std::string_view sequence) override;
    void boundOutputWaits(std::optional<int> milliseconds) override;
    bool outputCutShort() override;

    const TerminalProfile& profile() const;
    bool onVirtualConsole() const;
    // The terminal's descriptor (-1: none), and what a wait for its input polls besides.
    int descriptor() const { return fd_; }
    void addWaitDescriptors(std::vector<struct pollfd>& descriptors);
    // End of input seen: nothing more will arrive.
    bool closed() const { return closed_; }

private:
    LinuxTerminal(const LinuxTerminalOptions& options, std::string_view locale);
    void enterRawMode();
    struct termios rawModesFrom(const struct termios& original) const;
    void leaveRawMode();
    void takeSignalNotes();
    void followMouse(bool waiting);
    void switchMouseReporting(bool on);
    void redraw();
    std::string wholePaint(const Frame& frame);
    std::optional<InputEvent> takeEvent();
    InputEvent waitForInput(int timeoutMilliseconds);
    void send(std::string_view bytes);
    TerminalSize querySize() const;
    void askIdentity();
    ProfileEnvironment profileEnvironment() const;
    std::string awaitIdentityReplies();

    int fd_ = -1;
    bool controlling_ = false;         // its keys signal us (else Ctrl+C comes as a byte)
    Codeset codeset_ = Codeset::Utf8;  // console text is written in the locale's set
    struct termios original_ {};       // the modes found, given back at the end
    struct termios raw_ {};            // ours, as the terminal holds them
    std::optional<TerminalSignals> signals_;
    std::optional<ClockSetWatch> clockWatch_;  // made at the first wait: a good-date boot has none
    bool rawMode_ = false;
    bool fullScreen_ = false;
    bool mouseEnabled_ = false;    // clicks allowed (the screen layer says when)
    bool mouseReporting_ = false;  // the terminal has been told to report clicks
    bool closed_ = false;          // end of input seen: nothing more will ever arrive
    bool besideAnother_ = false;
    bool cutShort_ = false;        // beside another: a write of its own was cut short
    std::string terminalType_;
    bool refused_ = false;         // a screen is up that this terminal cannot show (TERM=dumb)
    bool refusalSaid_ = false;
    bool interruptKeys_ = false;
    bool interrupted_ = false;                        // noted by the signal handler, not yet read
    mutable std::optional<TerminalProfile> profile_;  // detected on first use
    mutable std::optional<bool> virtualConsole_;      // asked of the device on the first key
    bool profileGiven_ = false;                       // by the options: nothing to ask
    bool identityAsked_ = false;
    TerminalSize size_;
    KeyParser parser_;
    std::int64_t lastInputMilliseconds_ = 0;
    std::optional<Frame> shown_;   // what the terminal shows, when it is known
    std::optional<Frame> wanted_;  // the last frame presented
    PenState pen_;                 // the terminal's pen after the last render
    struct KeptPaint {
        Frame frame;
        TerminalSize size;
        std::string bytes;
        PenState pen;  // the terminal's pen after them
    };
    std::optional<KeptPaint> kept_;  // the last whole paint, on a virtual console
    bool repaint_ = false;           // the next whole paint is of a screen the terminal had whole
};

}  // namespace calward::platform
