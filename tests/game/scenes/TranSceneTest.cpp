// The transition overlay: "fadeIn" covers the running scene for exactly its length before the
// continuation runs, and the overlay is gone afterwards.
#include "scenes/TranScene.h"

#include "engine/actions/Action.h"
#include "engine/layout/Timeline.h"
#include "game/scenes/ScreenFixture.h"

namespace screentest {
namespace {

using TranSceneTest = ScreenTest;

TEST_F(TranSceneTest, TheContinuationRunsWhenFadeInHasPlayedItsLengthAndTheOverlayThenGoes) {
    for (bool withContinuation : {true, false}) {
        SCOPED_TRACE(withContinuation ? "with a continuation" : "goOut(null)");
        gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
        TranScene* overlay = TranScene::create();
        ASSERT_TRUE(overlay);
        ASSERT_TRUE(overlay->getTimeline());
        scene->addChild(overlay, TranScene::kZOrder);
        int calls = 0;
        const float duration =
            overlay->goOut(withContinuation ? gx::CallFunc::create([&] { ++calls; }) : nullptr);
        // "fadeIn" runs from frame 0 to frame 30 of the layout.
        EXPECT_FLOAT_EQ(duration, 0.5f);
        EXPECT_TRUE(overlay->getTimeline()->isPlaying());
        EXPECT_FALSE(overlay->getTimeline()->isLoop());
        EXPECT_EQ(overlay->getTimeline()->getEndFrame(), 30);

        frames(29);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(overlay->getParent(), scene);
        frames(1);
        EXPECT_EQ(calls, withContinuation ? 1 : 0);
        EXPECT_EQ(scene->getChildrenCount(), 0u) << "the overlay removed itself";
    }
}

}  // namespace
}  // namespace screentest
