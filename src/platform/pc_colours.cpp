/*
 * Builds the SGR colour fields once, on the first call, and afterwards only looks them up in one
 * flat table.
 */
#include "platform/pc_colours.hpp"

#include <string>

namespace calward::platform {

std::string_view sgrColourField(bool foreground, int pcColour, bool rgb) {
    constexpr std::size_t Colours = VgaPalette.size();
    // By RGB or not, foreground or background, colour.
    auto slot = [](bool byRgb, bool fore, std::size_t pc) { return ((byRgb ? 2u : 0u) + (fore ? 0u : 1u)) * Colours + pc; };
    // Static, so the returned views stay valid between calls until the program ends.
    static const std::array<std::string, 4 * Colours> fields = [&] {
        std::array<std::string, 4 * Colours> all;
        for (bool fore : {true, false}) {
            for (std::size_t pc = 0; pc < Colours; ++pc) {
                const Rgb& c = VgaPalette[pc];
                all[slot(true, fore, pc)] = (fore ? "38;2;" : "48;2;") + std::to_string(c.red) + ';' +
                                            std::to_string(c.green) + ';' + std::to_string(c.blue);
                // Bright colours sit 60 above the plain ones: foreground 12 gives 90 +
                // ansiColour(4) = 91.
                const int base = (fore ? 30 : 40) + (pc >= 8 ? 60 : 0);
                all[slot(false, fore, pc)] = std::to_string(base + ansiColour(static_cast<int>(pc & 7)));
            }
        }
        return all;
    }();
    // pcColour must be 0-15: 16 would already land in the next group's fields.
    return fields[slot(rgb, foreground, static_cast<std::size_t>(pcColour))];
}

}  // namespace calward::platform
