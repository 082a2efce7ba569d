// FixedText<N>: a blank-padded text variable of exactly N bytes; assignment cuts or pads.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace calward {

template <std::size_t N>
class FixedText {
    static_assert(N >= 1, "a fixed text holds at least one character");

public:
    FixedText() { bytes_.fill(' '); }
    FixedText(std::string_view value) { assign(value); }  // NOLINT: assigning text is the point
    FixedText& operator=(std::string_view value) {
        assign(value);
        return *this;
    }

    void assign(std::string_view value) {
        std::size_t n = value.size() < N ? value.size() : N;
        for (std::size_t i = 0; i < N; ++i) bytes_[i] = i < n ? value[i] : ' ';
    }
    void clear() { bytes_.fill(' '); }

    static constexpr std::size_t size() { return N; }
    std::string_view view() const { return {bytes_.data(), N}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }  // NOLINT: a field joins into text as all its bytes
    char* data() { return bytes_.data(); }
    const char* data() const { return bytes_.data(); }
    char operator[](std::size_t i) const { return bytes_[i]; }

    friend bool operator==(const FixedText&, const FixedText&) = default;

private:
    std::array<char, N> bytes_{};
};

// Messages are joined left to right from literals and fields; a field gives all N bytes.
template <std::size_t N>
std::string operator+(std::string left, const FixedText<N>& right) {
    left.append(right.view());
    return left;
}
template <std::size_t N>
std::string operator+(const char* left, const FixedText<N>& right) {
    return std::string(left) + right;
}
template <std::size_t N>
std::string operator+(const FixedText<N>& left, std::string_view right) {
    std::string joined = left.str();
    joined.append(right);
    return joined;
}

// A mutable view on any FixedText, for screen fields bound to text variables.
struct TextRef {
    char* data = nullptr;
    std::size_t size = 0;
    template <std::size_t N>
    TextRef(FixedText<N>& text) : data(text.data()), size(N) {}  // NOLINT: implicit on purpose
    std::string_view view() const { return {data, size}; }
    void assign(std::string_view value) const {
        for (std::size_t i = 0; i < size; ++i) data[i] = i < value.size() ? value[i] : ' ';
    }
};

}  // namespace calward
