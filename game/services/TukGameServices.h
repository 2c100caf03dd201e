// TukGameServices: the platform's leaderboards and achievements, each request one message of
// the native bridge; nothing comes back.
#pragma once

#include <string>

class TukGameServices {
public:
    // The singleton, created on first use; destroyed by GameServices.
    static TukGameServices* getInstance();
    virtual ~TukGameServices() = default;

    // Sends "submitScore" only for a score above 0.
    void submitScore(const std::string& leaderBoardName, int score);
    // Opens the board ("All": every board).
    void showLeaderBoardIntent(const std::string& leaderBoardName);
    void unlockAchievement(const std::string& achievementName);
    void showAchievementIntent();
    void connect();

private:
    friend class GameServices;
    TukGameServices() = default;
    static void destroyInstance();
    static TukGameServices* m_sIntance;
};
