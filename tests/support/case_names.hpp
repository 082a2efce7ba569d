// Parameterised tests named after their case's `name` field, so that ctest lists
// EveryDialog/DialogRestoration.X/Question rather than /0.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace calward::testing {

struct ByName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& parameter) const {
        return parameter.param.name;
    }
};

}  // namespace calward::testing
