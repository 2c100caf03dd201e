/*
 * Asks the platform about the sign-in on each call until it first says yes, then answers from the
 * stored flag.
 */
#include "services/FacebookAgent.h"

#include "bridge/TukPlatform.h"
#include "bridge/Tuklog.h"

bool FacebookAgent::signedIn = false;

bool FacebookAgent::isLoggedIn() {
    if (!signedIn) signedIn = TukPlatform::isLoggedInFacebook();
    return signedIn;
}

void FacebookAgent::fetchFriends() {
    if (!isLoggedIn()) return;
    Tuklog::w("fetchFriends: no social plug-in in this build; the friend list is not fetched");
}
