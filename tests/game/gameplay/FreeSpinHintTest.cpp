// The free-spin mode's first-game hint: a tap does not dismiss it, the first swipe does and
// still spins the spinner as much as it would without the hint.
#include <gtest/gtest.h>

#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"
#include "game/gameplay/FreeSpinFixture.h"
#include "gameplay/FirstGameHint.h"

namespace {

class FreeSpinHintTest : public freespintest::FreeSpinTest {
protected:
    void SetUp() override {
        FreeSpinTest::SetUp();
        // Past the first level, whose dialog would hold the swipes.
        Kit::saveInteger(StoredKeys::kFreeSpinLevel, 1);
    }
    gx::Node* hint() const { return layer->getChildByName(FirstGameHint::kNodeName); }
    static void swipeClockwise() { swipe(arc(170, 10)); }
};

TEST_F(FreeSpinHintTest, TheFirstSwipeDismissesTheHintAndSpinsAsMuchAsWithoutIt) {
    startFreeSpin();
    ASSERT_NE(hint(), nullptr);
    swipe({aroundSpinner(90)});
    gxtest::runFrames(1);
    EXPECT_NE(hint(), nullptr) << "a tap is not a swipe";

    swipeClockwise();
    const float withHint = layer->getSpeedRotate();
    EXPECT_EQ(hint(), nullptr);
    EXPECT_TRUE(Kit::loadBool(StoredKeys::kFreeSpinHintDone, false));
    EXPECT_GT(withHint, 0.f);

    startFreeSpin();
    EXPECT_EQ(hint(), nullptr) << "a later game shows no hint";
    swipeClockwise();
    EXPECT_FLOAT_EQ(layer->getSpeedRotate(), withHint);
}

}  // namespace
