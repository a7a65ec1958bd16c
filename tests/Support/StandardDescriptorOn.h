#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

// One of the process's standard descriptors (STDIN_FILENO, STDOUT_FILENO,
// STDERR_FILENO) on another descriptor's file while the object lives, and
// back on its own after. What the C streams hold is written out first, to
// where it was meant to go. The other descriptor stays its caller's.
class StandardDescriptorOn {
public:
    StandardDescriptorOn(int standard, int descriptor) : standard(standard), saved(::dup(standard)) {
        std::fflush(nullptr);
        EXPECT_EQ(::dup2(descriptor, standard), standard);
    }
    ~StandardDescriptorOn() {
        ::dup2(saved, standard);
        ::close(saved);
    }
    StandardDescriptorOn(const StandardDescriptorOn&) = delete;
    StandardDescriptorOn& operator=(const StandardDescriptorOn&) = delete;

private:
    const int standard;
    const int saved;
};
