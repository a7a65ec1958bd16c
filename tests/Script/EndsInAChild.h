#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

// Runs `body` first in a child process under an alarm, so that a fault
// which would crash or hang the test fails it with a message naming the
// case instead; true when the child returned and the case may run here.
template <class Body>
bool EndsInAChild(const std::string& name, Body&& body) {
    constexpr unsigned kSeconds = 30;
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    const int failuresBefore = result.total_part_count();
    EXPECT_EXIT(
        {
            ::alarm(kSeconds);
            body();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "")
        << name << ": crashed or did not return within " << kSeconds << " s";
    return result.total_part_count() == failuresBefore;
}
