package com.tukgame.ndkwrapper;

import java.util.ArrayList;
import java.util.List;

/** The Java half of the message bridge, as the contract test needs it: keeps what it receives. */
public final class AndroidNDKHelper {
    public static final List<String> received = new ArrayList<>();

    /** Called by the native side with one message as JSON text. */
    public static void ReceiveCppMessage(String json) {
        received.add(json);
    }

    /** Delivers one message to the native side (on the thread that runs the native code). */
    public static native void CPPNativeCallHandler(String json);

    private AndroidNDKHelper() {}
}
