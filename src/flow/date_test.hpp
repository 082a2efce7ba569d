// The date test: the year of the clock's date within both limits, inclusive.
#pragma once

namespace calward {

bool dateIsGood();
bool yearWithinLimits(int year);

}  // namespace calward
