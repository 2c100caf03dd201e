// FacebookAgent: the game's wrapper of the platform's social-network sign-in. The game uses two
// operations at start: whether a user is signed in (the platform's answer to the direct query
// TukPlatform::isLoggedInFacebook; a true answer is remembered for the rest of the process), and
// fetching the friend list in the background. This build carries no social plug-in that could
// fetch friends, so a fetch for a signed-in user logs a warning and the game goes on without
// the list, which it never reads.
#pragma once

class FacebookAgent {
public:
    static bool isLoggedIn();
    static void fetchFriends();

private:
    friend class GameServices;
    // Forgets a remembered sign-in, as a new launch would.
    static void reset() { signedIn = false; }

    static bool signedIn;
};
