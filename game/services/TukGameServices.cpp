/*
 * Turns calls into native bridge messages: arguments go into a value map under fixed string keys,
 * and a request without arguments sends an empty gx::Value.
 */
#include "services/TukGameServices.h"

#include "bridge/NDKHelper.h"
#include "contract/JavaBridge.h"

TukGameServices* TukGameServices::m_sIntance = nullptr;

TukGameServices* TukGameServices::getInstance() {
    // No lock guards this check, so first use must not happen on two threads at once.
    if (!m_sIntance) m_sIntance = new TukGameServices();
    return m_sIntance;
}

void TukGameServices::destroyInstance() {
    delete m_sIntance;
    // Without this reset the next getInstance() would return the deleted object; with it, a
    // repeated destroy just deletes null, which does nothing.
    m_sIntance = nullptr;
}

void TukGameServices::submitScore(const std::string& leaderBoardName, int score) {
    gx::ValueMap params;
    params["leaderBoardName"] = leaderBoardName;
    params["score"] = score;
    if (score <= 0) return;
    // The map is moved into the value, so params must not be read afterwards.
    sendMessageWithParams(JavaBridge::Sent::kSubmitScore, gx::Value(std::move(params)));
}

void TukGameServices::showLeaderBoardIntent(const std::string& leaderBoardName) {
    gx::ValueMap params;
    params["leaderBoardName"] = leaderBoardName;
    sendMessageWithParams(JavaBridge::Sent::kShowLeaderBoard, gx::Value(std::move(params)));
}

void TukGameServices::unlockAchievement(const std::string& achievementName) {
    gx::ValueMap params;
    params["achievementName"] = achievementName;
    sendMessageWithParams(JavaBridge::Sent::kUnlockAchievement, gx::Value(std::move(params)));
}

void TukGameServices::showAchievementIntent() {
    sendMessageWithParams(JavaBridge::Sent::kShowAchievement, gx::Value());
}

void TukGameServices::connect() { sendMessageWithParams(JavaBridge::Sent::kConnect, gx::Value()); }
