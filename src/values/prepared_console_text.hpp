// Console text made at compile time in every character set a console takes, with places for
// the run's short values (a date, the year limits): text written at every good boot costs a
// copy and one write instead of a conversion byte by byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_forms.hpp"
#include "platform/cp437.hpp"
#include "platform/platform.hpp"

namespace calward {

// Where a value goes in a text of code page 437 bytes; no console text holds it.
inline constexpr char ValuePlace = '\0';

// A text of at most Capacity code page 437 bytes, built at compile time.
template <std::size_t Capacity>
class ConsoleTextBuilder {
public:
    constexpr ConsoleTextBuilder& add(std::string_view text) {
        for (char c : text) push(c);
        return *this;
    }
    constexpr ConsoleTextBuilder& add(char c) {
        push(c);
        return *this;
    }
    constexpr ConsoleTextBuilder& add(std::size_t count, char c) {
        for (std::size_t i = 0; i < count; ++i) push(c);
        return *this;
    }
    // Cut or blank-filled to `width`, as a fixed text variable holds it.
    constexpr ConsoleTextBuilder& addFixed(std::string_view text, std::size_t width) {
        return add(text.substr(0, width)).add(width - std::min(text.size(), width), ' ');
    }
    constexpr ConsoleTextBuilder& place() {
        push(ValuePlace);
        return *this;
    }
    constexpr std::string_view view() const { return {bytes_.data(), size_}; }

private:
    // Past the capacity the index is out of range, which no constant expression allows: the
    // build fails rather than the text being cut.
    constexpr void push(char c) { bytes_[size_++] = c; }

    std::array<char, Capacity> bytes_{};
    std::size_t size_ = 0;
};

// A text's form in one character set: its fixed bytes, and where each value goes among them.
template <std::size_t Size, std::size_t Places>
struct PreparedForm {
    std::array<char, Size> bytes{};
    std::array<std::size_t, Places> places{};  // in order
};

constexpr std::size_t valuePlacesIn(std::string_view text) {
    std::size_t places = 0;
    for (char c : text) places += c == ValuePlace ? 1 : 0;
    return places;
}

constexpr std::size_t preparedSize(std::string_view text, platform::Codeset codeset) {
    std::size_t size = 0;
    for (char c : text) {
        if (c != ValuePlace) size += platform::console_forms::consoleForm(static_cast<std::uint8_t>(c), codeset).size();
    }
    return size;
}

template <std::size_t Size, std::size_t Places>
constexpr PreparedForm<Size, Places> prepareForm(std::string_view text, platform::Codeset codeset) {
    PreparedForm<Size, Places> form;
    std::size_t size = 0;
    std::size_t place = 0;
    for (char c : text) {
        if (c == ValuePlace) {
            form.places[place++] = size;
            continue;
        }
        for (char b : platform::console_forms::consoleForm(static_cast<std::uint8_t>(c), codeset)) form.bytes[size++] = b;
    }
    return form;
}

// The text of a ConsoleTextBuilder (a constexpr object), made ahead of time in each character set.
template <const auto& Text>
class PreparedConsoleText {
    static constexpr std::string_view Source = Text.view();

    template <platform::Codeset Codeset>
    static constexpr auto Form = prepareForm<preparedSize(Source, Codeset), valuePlacesIn(Source)>(Source, Codeset);

public:
    static constexpr std::size_t Places = valuePlacesIn(Source);
    using Values = std::array<std::string_view, Places>;

    // The text in `codeset`, each value (code page 437 bytes, converted as console text) in
    // its place.
    static std::string in(platform::Codeset codeset, const Values& values) {
        using platform::Codeset;
        switch (codeset) {
            case Codeset::Utf8: return filled(Form<Codeset::Utf8>, values, codeset);
            case Codeset::CodePage437: return filled(Form<Codeset::CodePage437>, values, codeset);
            case Codeset::Latin1: return filled(Form<Codeset::Latin1>, values, codeset);
            case Codeset::Latin9: return filled(Form<Codeset::Latin9>, values, codeset);
            case Codeset::Ascii: break;
        }
        return filled(Form<Codeset::Ascii>, values, Codeset::Ascii);
    }

    // Written to standard output in the character set it takes.
    static void write(const Values& values) {
        platform::System& system = platform::system();
        system.writeStandardOutputInCodeset(in(system.standardOutputCodeset(), values));
    }

private:
    template <std::size_t Size>
    static std::string filled(const PreparedForm<Size, Places>& form, const Values& values, platform::Codeset codeset) {
        constexpr std::size_t MostBytesAGlyph = 3;
        std::size_t valueBytes = 0;
        for (std::string_view value : values) valueBytes += value.size();
        std::string out;
        out.reserve(Size + valueBytes * MostBytesAGlyph);
        std::size_t from = 0;
        for (std::size_t i = 0; i < Places; ++i) {
            out.append(form.bytes.data() + from, form.places[i] - from);
            platform::appendConsoleText(out, values[i], codeset);
            from = form.places[i];
        }
        out.append(form.bytes.data() + from, Size - from);
        return out;
    }
};

}  // namespace calward
