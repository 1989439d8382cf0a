#pragma once

#include <string>
#include <vector>

#include "core/DriveState.h"

namespace keldan::testing {

// A study whose section the tests hold as the bytes of a fixture file: the configuration it
// describes and how its state is reached.
struct ReportFixture {
    const char* name;  // the fixture is fixtures/<name>.res
    DriveState (*make)();
};

// Every fixture, each state built the same way on every call: start-up state, setup defaults,
// the configuration, a tuning answered Yes, and a result table.
const std::vector<ReportFixture>& ReportFixtures();

// Fills every cell from its row and column: both signs, exact zeros and magnitudes from 1e-7 to
// 1e6, so each printf conversion meets its fixed and its exponent forms; t rises by 0.5 ms.
void FillPatternTable(ResultTable& table);

// The bytes of fixtures/<name>.res; fails the test when the file cannot be read.
std::string ReadFixture(const std::string& name);

}  // namespace keldan::testing
