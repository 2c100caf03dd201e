package org.gyrolume.gx;

import java.util.ArrayList;
import java.util.List;

/** The engine's own platform class: records the addresses it is asked to open. */
public final class GxPlatform {
    public static final List<String> opened = new ArrayList<>();

    public static boolean openURL(String url) {
        opened.add(url);
        return true;
    }

    private GxPlatform() {}
}
