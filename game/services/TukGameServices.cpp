/*
 * Turns each leaderboard or achievement request into one named bridge message with its parameters
 * in a map, keeping no state besides the singleton pointer.
 */
#include "services/TukGameServices.h"

#include "bridge/NDKHelper.h"

TukGameServices* TukGameServices::m_sIntance = nullptr;

TukGameServices* TukGameServices::getInstance() {
    if (!m_sIntance) m_sIntance = new TukGameServices();
    return m_sIntance;
}

void TukGameServices::destroyInstance() {
    delete m_sIntance;
    // Cleared so that a later getInstance makes a new object instead of returning the deleted one.
    m_sIntance = nullptr;
}

void TukGameServices::submitScore(const std::string& leaderBoardName, int score) {
    gx::ValueMap params;
    params["leaderBoardName"] = leaderBoardName;
    params["score"] = score;
    // Zero and negative scores end here, the filled map being dropped; 1 is the lowest score that
    // is sent.
    if (score <= 0) return;
    sendMessageWithParams("submitScore", gx::Value(std::move(params)));
}

void TukGameServices::showLeaderBoardIntent(const std::string& leaderBoardName) {
    gx::ValueMap params;
    params["leaderBoardName"] = leaderBoardName;
    sendMessageWithParams("showLeaderBoard", gx::Value(std::move(params)));
}

void TukGameServices::unlockAchievement(const std::string& achievementName) {
    gx::ValueMap params;
    params["achievementName"] = achievementName;
    sendMessageWithParams("unlockAchievement", gx::Value(std::move(params)));
}

void TukGameServices::showAchievementIntent() { sendMessageWithParams("showAchievement", gx::Value()); }

void TukGameServices::connect() { sendMessageWithParams("connect", gx::Value()); }
