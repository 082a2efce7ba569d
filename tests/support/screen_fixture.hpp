// In-process screen-layer tests: a simulated machine with the layer started on it, and readers
// for the video model (what the layer holds now, presented or not).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/simulated_platform.hpp"
#include "ui/screen_layer.hpp"

namespace calward::testing {

class ScreenLayerTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramState(machine); }
    // A step left over means an expectation inside a scripted action never ran.
    void TearDown() override { EXPECT_EQ(machine.pendingSteps(), 0u) << "the script was not used up"; }
    SimulatedPlatform machine;
};

inline std::string modelText(int row, int column, int width) {
    std::string text;
    for (int c = column; c < column + width && c <= platform::ScreenColumns; ++c) {
        text.push_back(static_cast<char>(videoFrame().at(row, c).character));
    }
    return text;
}

inline std::uint8_t modelAttribute(int row, int column) { return videoFrame().at(row, column).attribute; }

}  // namespace calward::testing
