// The renderer with the search for the cheapest order it does in the program: slow (some fifty
// paints an input), so its own target; renderer_fuzz explores the paints themselves faster.
#include <cstddef>
#include <cstdint>

#include "renderer_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    renderAndCheck(readRenderCase(data, size), calward::platform::SearchBudget{});
    return 0;
}
