// Test entry: every test starts with a fresh engine state (see EngineFixture.h).
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return gxtest::runAllTestsWithFreshEngine();
}
