// The search for the cheapest order to paint a frame in: row by row, or with some pens left for
// later passes, over the frame before or over a clear; trials count their bytes, and only the
// order found is painted with them.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/frame_diff.hpp"
#include "platform/painter.hpp"
#include "platform/renderer.hpp"

namespace calward::platform {
namespace {

// The cheapest order found so far, and its size.
struct Search {
    const PaintScene& scene;
    PaintOrder best;
    std::size_t bestSize = 0;

    std::size_t trial(const PaintOrder& order) {
        const std::size_t size = paint(scene, order, false).size;
        if (size < bestSize) {
            bestSize = size;
            best = order;
        }
        return size;
    }

    // Pens are left for later one at a time, each time the one that shortens the paint most,
    // while one does.
    void deferPens(const std::vector<ShownCell>& start, std::size_t startBest) {
        const SearchBudget& budget = scene.budget;
        std::vector<Pen> candidates = commonestPens(scene.now, start, budget.mostPens + 1);
        int trialsLeft = candidates.size() > budget.mostPens ? 0 : budget.trialsPerStart;
        if (candidates.size() > budget.pensTried) candidates.resize(budget.pensTried);
        std::vector<Pen> deferred;
        for (int round = 0; round < budget.laterPasses && trialsLeft > 0; ++round) {
            std::optional<Pen> chosen;
            for (const Pen& candidate : candidates) {
                if (std::find(deferred.begin(), deferred.end(), candidate) != deferred.end()) continue;
                if (trialsLeft-- <= 0) break;
                PaintOrder order{&start, deferred};
                order.deferred.push_back(candidate);
                const std::size_t size = trial(order);
                if (size < startBest) {
                    startBest = size;
                    chosen = candidate;
                }
            }
            if (!chosen) break;
            deferred.push_back(*chosen);
        }
    }
};

// A scene of the rows given; the pen of a clear only where a paint may start from one.
PaintScene sceneFor(const Frame* previous, const Frame& next, const TerminalProfile& profile, TerminalSize size,
                    const PenState* pen, const SearchBudget& budget, PaintRows rows) {
    PaintScene scene;
    scene.previous = previous;
    scene.next = &next;
    scene.profile = &profile;
    scene.size = size;
    scene.viewport = viewportFor(size);
    scene.rows = std::move(rows);
    scene.now = shownCells(next, profile, scene.viewport, scene.rows);
    // A clear is of the whole frame; a change of a few rows is painted over the frame before,
    // and right of the screen the terminal holds black, whatever the frame.
    scene.clear = scene.rows.whole() ? clearPen(scene.now, profile, size) : clearPen({}, profile, size);
    scene.cursorWasShown = previous != nullptr && cursorShown(*previous, scene.viewport);
    scene.cursorNowShown = cursorShown(next, scene.viewport);
    if (pen != nullptr && previous != nullptr) scene.penBefore = *pen;
    scene.budget = budget;
    return scene;
}

}  // namespace

std::string renderFrame(const Frame* previous, const Frame& next, const TerminalProfile& profile, TerminalSize size,
                        PenState* pen, const SearchBudget& budget) {
    if (size.rows <= 0 || size.columns <= 0) size = TerminalSize{};
    const Viewport viewport = viewportFor(size);
    auto keep = [&](Painted painted) {
        if (pen != nullptr) *pen = painted.pen;
        return std::move(painted.bytes);
    };
    std::optional<Painted> rowByRow;
    if (previous != nullptr) {
        // A change painted row by row looks only at the rows that changed; only one too large
        // for that to be the end of it is weighed against other orders, over the whole frame.
        const int cursorRow = cursorShown(next, viewport) ? next.cursorRow : 0;
        const PaintScene change = sceneFor(previous, next, profile, size, pen, budget,
                                           PaintRows::changed(*previous, next, viewport, cursorRow));
        const std::vector<ShownCell> before = shownCells(*previous, profile, viewport, change.rows);
        rowByRow = paint(change, {&before, {}}, true);
        if (rowByRow->size < budget.searchedFrom) return keep(std::move(*rowByRow));
    }
    const PaintScene scene = sceneFor(previous, next, profile, size, pen, budget, PaintRows::all(viewport));
    std::vector<std::vector<ShownCell>> starts;  // an empty start is a clear
    if (previous != nullptr) starts.push_back(shownCells(*previous, profile, scene.viewport, scene.rows));
    // Over a frame, a clear without background-colour erase would not be black.
    if (previous == nullptr || profile.erasesInBackground) starts.emplace_back();
    if (!rowByRow) rowByRow = paint(scene, {&starts.front(), {}}, true);
    Search search{scene, {&starts.front(), {}}, rowByRow->size};
    for (const std::vector<ShownCell>& start : starts) {
        search.deferPens(start, &start == &starts.front() ? search.bestSize : search.trial({&start, {}}));
    }
    // The order found, tried again with the fuller search for the way through each later pass.
    const PaintOrder found = search.best;
    if (!found.deferred.empty() && budget.firstPiecesTried) search.trial({found.start, found.deferred, true});
    if (search.best.start == &starts.front() && search.best.deferred.empty()) return keep(std::move(*rowByRow));
    return keep(paint(scene, search.best, true));
}

}  // namespace calward::platform
