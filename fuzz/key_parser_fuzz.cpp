// Any byte stream from a terminal: the keys and clicks decoded must not depend on how the
// stream was cut into reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/key_parser.hpp"

namespace {

using calward::platform::InputEncoding;
using calward::platform::InputEvent;
using calward::platform::KeyParser;

void drain(KeyParser& parser, std::vector<InputEvent>& events) {
    while (std::optional<InputEvent> event = parser.next()) events.push_back(*event);
}

// Feeds the stream in pieces of the given lengths (the last piece takes the rest), reading
// every event after each piece, then lets the quiet after the stream settle what is left.
std::vector<InputEvent> decode(InputEncoding encoding, std::string_view stream,
                               const std::vector<std::size_t>& pieces) {
    KeyParser parser(encoding);
    std::vector<InputEvent> events;
    std::size_t at = 0;
    for (std::size_t length : pieces) {
        if (at >= stream.size()) break;
        parser.feed(stream.substr(at, length));
        at += length;
        drain(parser, events);
    }
    if (at < stream.size()) parser.feed(stream.substr(at));
    drain(parser, events);
    if (std::optional<InputEvent> event = parser.expire()) events.push_back(*event);
    drain(parser, events);
    FUZZ_CHECK(!parser.waitingForMore());
    return events;
}

std::string describe(const std::vector<InputEvent>& events) {
    std::string text;
    for (const InputEvent& e : events) {
        text += e.kind == InputEvent::Kind::Click
                    ? "click(" + std::to_string(e.row) + "," + std::to_string(e.column) + ") "
                    : "key(" + std::to_string(e.key) + ") ";
    }
    return text;
}

void checkSame(const std::vector<InputEvent>& whole, const std::vector<InputEvent>& split, const char* how) {
    FUZZ_CHECK(whole == split, "%s\n whole: %s\n split: %s", how, describe(whole).c_str(), describe(split).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // The choices come from the end of the input, so the stream itself reads from its start.
    const auto encoding = static_cast<InputEncoding>(provider.ConsumeIntegralInRange<int>(0, 2));
    std::vector<std::size_t> randomPieces;
    for (int i = 0; i < 8; ++i) randomPieces.push_back(provider.ConsumeIntegralInRange<std::size_t>(1, 80));
    const std::string stream = provider.ConsumeRemainingBytesAsString();

    const std::vector<InputEvent> whole = decode(encoding, stream, {});
    for (const InputEvent& e : whole) {
        FUZZ_CHECK(e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::Click);
        if (e.kind == InputEvent::Kind::Key) FUZZ_CHECK(e.key != 0);
        // A malformed report may carry a 0 (the terminal drops clicks off its screen).
        if (e.kind == InputEvent::Kind::Click) FUZZ_CHECK(e.row >= 0 && e.column >= 0);
    }
    checkSame(whole, decode(encoding, stream, std::vector<std::size_t>(stream.size(), 1)), "byte by byte");
    checkSame(whole, decode(encoding, stream, randomPieces), "in pieces");
    return 0;
}
