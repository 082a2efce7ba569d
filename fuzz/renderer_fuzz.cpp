// The renderer's paints at the fuzzer's pace: the search for the cheapest order allowed a few
// trial paints only (renderer_search_fuzz gives it the program's budget, at a tenth of the pace).
// The first byte is that budget; the rest is a case as renderer_search_fuzz reads it.
#include <cstddef>
#include <cstdint>

#include "renderer_check.hpp"

namespace {

// Enough for every road of the search: a pen tried and not kept, a pen already left for later
// skipped, two pens left for later passes, the budget running out.
constexpr int MostTrials = 3;
constexpr int MostLaterPasses = 2;

calward::platform::SearchBudget smallBudget(std::uint8_t byte) {
    calward::platform::SearchBudget budget;
    budget.trialsPerStart = byte % (MostTrials + 1);
    byte = static_cast<std::uint8_t>(byte / (MostTrials + 1));
    budget.laterPasses = 1 + byte % MostLaterPasses;
    budget.firstPiecesTried = (byte / MostLaterPasses) % 2 == 1;
    return budget;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    renderAndCheck(readRenderCase(data + 1, size - 1), smallBudget(data[0]));
    return 0;
}
