package com.tukgame.lib;

import java.util.ArrayList;
import java.util.List;

/** The direct queries of the utilities class; answers are set by the test. */
public final class TukUtils {
    public static final List<String> installed = new ArrayList<>();
    public static final List<String> askedPackages = new ArrayList<>();
    public static boolean rewardReady;
    public static boolean loggedIn;
    public static String deviceId = "";
    public static boolean failNetworkQuery;

    public static boolean isAppInstalled(String packageName) {
        askedPackages.add(packageName);
        return installed.contains(packageName);
    }

    public static boolean isRewardAdReady() { return rewardReady; }

    public static boolean isLoggedIn() { return loggedIn; }

    public static boolean isNetworkAvailable() {
        if (failNetworkQuery) throw new IllegalStateException("no connectivity service in this test");
        return true;
    }

    public static String getDeviceId() { return deviceId; }

    private TukUtils() {}
}
