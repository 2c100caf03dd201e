package com.tukgame.lib;

import java.util.ArrayList;
import java.util.List;

/** Local notifications: records each request as "text|delay|id". */
public final class TukNotification {
    public static final List<String> scheduled = new ArrayList<>();

    public static void showNotification(String text, int delaySeconds, int id) {
        scheduled.add(text + "|" + delaySeconds + "|" + id);
    }

    private TukNotification() {}
}
