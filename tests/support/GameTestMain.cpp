// Test entry of the programs that link the game: every test starts with a fresh game and engine
// state (see GameFixture.h).
#include <gtest/gtest.h>

#include "support/GameFixture.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return gxtest::runAllTestsWithFreshGame();
}
