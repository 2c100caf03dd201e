package com.tukgame.lib;

/** The interstitial readiness query. */
public final class TukAdsManager {
    public static boolean intersReady;

    public static boolean isIntersReady() { return intersReady; }

    private TukAdsManager() {}
}
