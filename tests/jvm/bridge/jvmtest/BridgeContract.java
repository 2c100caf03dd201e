package jvmtest;

import com.tukgame.ndkwrapper.AndroidNDKHelper;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The bridge contract checked through real JNI: the game's native library is loaded into this
 * VM and driven through one native method; what it sends arrives in AndroidNDKHelper and is
 * parsed here, answers go back through the native entry, and the direct queries are answered
 * by the Java classes of com.tukgame.lib.
 *
 * Usage: BridgeContract LIBRARY present|absent. "absent" runs without com.tukgame.lib (and the
 * engine's platform class) on the class path and checks the "not found" results.
 */
public final class BridgeContract {
    /** Runs one operation of the native side (see JvmContractNatives.cpp). */
    static native String call(String op, String arg);

    private static int failures = 0;

    static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    static void same(Object actual, Object expected, String what) {
        check(expected == null ? actual == null : expected.equals(actual),
              what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    /** The messages received since the last call, parsed, after checking each is ASCII text. */
    static List<Map<String, Object>> takeMessages() {
        List<Map<String, Object>> out = new ArrayList<>();
        for (String text : AndroidNDKHelper.received) {
            for (int i = 0; i < text.length(); i++) check(text.charAt(i) < 128, "message text is ASCII: " + text);
            Object parsed = new Json(text).parseDocument();
            check(parsed instanceof Map, "a message is an object: " + text);
            @SuppressWarnings("unchecked")
            Map<String, Object> message = (Map<String, Object>) parsed;
            out.add(message);
        }
        AndroidNDKHelper.received.clear();
        return out;
    }

    static List<String> names(List<Map<String, Object>> messages) {
        List<String> out = new ArrayList<>();
        for (Map<String, Object> m : messages) out.add((String) m.get("calling_method_name"));
        return out;
    }

    @SuppressWarnings("unchecked")
    static Map<String, Object> params(Map<String, Object> message) {
        return (Map<String, Object>) message.get("calling_method_params");
    }

    public static void main(String[] args) {
        System.load(args[0]);
        boolean present = args.length > 1 && args[1].equals("present");
        same(call("backend", ""), "vm", "the JNI helper runs on the Java VM");
        if (present) checkWithTheJavaClasses();
        else checkWithoutTheJavaClasses();
        checkMessages();
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("bridge contract: all checks passed (" + (present ? "present" : "absent") + ")");
    }

    static void checkMessages() {
        // The first use of the ad manager sends the unit ids, then the request.
        call("showRewardAd", "");
        List<Map<String, Object>> sent = takeMessages();
        same(names(sent), List.of("setUpAdsNetworkId", "showAdmobReward"), "first ad messages");
        Map<String, Object> ids = params(sent.get(0));
        same(ids.size(), 7, "setUpAdsNetworkId carries seven ids");
        same(ids.get("BannerPosition"), "Bottom", "banner position");
        check(!sent.get(1).containsKey("calling_method_params"), "showAdmobReward has no parameters");

        // The answer runs the registered selector; a 33-bit reward keeps its low 32 bits.
        AndroidNDKHelper.CPPNativeCallHandler(
            "{\"calling_method_name\":\"showRewardAdComplete\","
            + "\"calling_method_params\":{\"isComplete\":true,\"rewardValue\":8589934597}}");
        same(call("rewardResult", ""), "true,5", "reward callback");
        same(names(takeMessages()), List.of("loadAdmobReward"), "the next video is preloaded");

        // Logging: the text arrives whole, non-ASCII characters escaped on the way.
        String text = "h\u00e9llo \ud83c\udfa1 100% sure";
        call("log", text);
        List<Map<String, Object>> logs = takeMessages();
        same(names(logs), List.of("myLog"), "log message");
        same(params(logs.get(0)).get("logType"), "d", "log level");
        same(params(logs.get(0)).get("logMessage"), text, "log text");

        // Mixed parameters: floats and text that is not valid UTF-8 never reach Java.
        call("sendMixed", "");
        Map<String, Object> mixed = params(takeMessages().get(0));
        same(new java.util.TreeSet<>(mixed.keySet()), new java.util.TreeSet<>(List.of("d", "n", "s", "v")), "mixed keys");
        check(!mixed.containsKey("f") && !mixed.containsKey("bad"), "no float, no invalid text: " + mixed);
        same(mixed.get("d"), 0.5, "double");
        same(mixed.get("n"), -7L, "int");
        same(mixed.get("s"), "\u00e9\ud83d\ude00", "text");
        same(mixed.get("v"), List.of(Boolean.TRUE), "list without its float");

        // A registered selector receives the parameters; an unknown name does nothing.
        call("register", "probe");
        AndroidNDKHelper.CPPNativeCallHandler(
            "{\"calling_method_name\":\"probe\",\"calling_method_params\":{\"a\":[1,\"x\"],\"k\":\"v\"}}");
        AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"nobody\"}");
        same(call("takeCalls", ""), "probe:{\"a\":[1,\"x\"],\"k\":\"v\"}", "selector run");

        // Text that is not valid UTF-16 (a lone surrogate) is read without running past it.
        call("register", "bad\ufffdname");
        AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"bad\ud800name\"}");
        same(call("takeCalls", ""), "bad\ufffdname:null", "a lone surrogate becomes U+FFFD");
        AndroidNDKHelper.CPPNativeCallHandler("not json \ud800");
        AndroidNDKHelper.CPPNativeCallHandler("");
        AndroidNDKHelper.CPPNativeCallHandler(null);
        same(call("takeCalls", ""), "", "bad text runs nothing");
    }

    static void checkWithTheJavaClasses() {
        com.tukgame.lib.TukUtils.installed.add("com.example.installed");
        com.tukgame.lib.TukUtils.rewardReady = true;
        com.tukgame.lib.TukUtils.deviceId = "d\u00e9vice-\ud83d\ude00";
        com.tukgame.lib.TukAdsManager.intersReady = true;
        same(call("isAppInstalled", "com.example.installed"), "true", "installed package");
        same(call("isAppInstalled", "com.example.absent"), "false", "absent package");
        same(com.tukgame.lib.TukUtils.askedPackages, List.of("com.example.installed", "com.example.absent"),
             "package ids passed as given");
        same(call("isRewardAdReady", ""), "true", "reward ready");
        same(call("isIntersAdReady", ""), "true", "interstitial ready");
        same(call("isLoggedInFacebook", ""), "false", "signed in");
        same(call("getDeviceId", ""), "d\u00e9vice-\ud83d\ude00", "device id, surrogate pair and all");
        same(call("isNetworkAvailable", ""), "true", "network");
        com.tukgame.lib.TukUtils.failNetworkQuery = true;
        same(call("isNetworkAvailable", ""), "false", "a query that throws answers false");
        call("showNotification", "Come back");
        same(com.tukgame.lib.TukNotification.scheduled, List.of("Come back|30|4"), "notification arguments in order");
        call("rate", "");
        call("openOtherApp", "com.example.other");
        same(org.gyrolume.gx.GxPlatform.opened.size(), 2, "two store pages");
        check(org.gyrolume.gx.GxPlatform.opened.get(0).startsWith("market://details?id=")
              && !org.gyrolume.gx.GxPlatform.opened.get(0).endsWith("com.example.other"), "the game's own page");
        same(org.gyrolume.gx.GxPlatform.opened.get(1), "market://details?id=com.example.other", "another game's page");
    }

    static void checkWithoutTheJavaClasses() {
        for (String query : List.of("isRewardAdReady", "isIntersAdReady", "isLoggedInFacebook", "isNetworkAvailable"))
            same(call(query, ""), "false", query + " without its class");
        same(call("isAppInstalled", "com.example.installed"), "false", "isAppInstalled without its class");
        same(call("getDeviceId", ""), "", "getDeviceId without its class");
        call("showNotification", "Come back");
        call("rate", "");
    }

    /** A small strict JSON reader: objects keep their member order; integers are Long. */
    static final class Json {
        private final String s;
        private int i = 0;

        Json(String text) { s = text; }

        Object parseDocument() {
            Object v = value();
            space();
            if (i != s.length()) throw new IllegalArgumentException("text after the value: " + s);
            return v;
        }

        private void space() {
            while (i < s.length() && " \t\r\n".indexOf(s.charAt(i)) >= 0) i++;
        }

        private Object value() {
            space();
            char c = s.charAt(i);
            if (c == '{') {
                i++;
                Map<String, Object> m = new LinkedHashMap<>();
                space();
                if (s.charAt(i) == '}') { i++; return m; }
                while (true) {
                    space();
                    String key = string();
                    space();
                    expect(':');
                    m.put(key, value());
                    space();
                    if (s.charAt(i) == ',') { i++; continue; }
                    expect('}');
                    return m;
                }
            }
            if (c == '[') {
                i++;
                List<Object> list = new ArrayList<>();
                space();
                if (s.charAt(i) == ']') { i++; return list; }
                while (true) {
                    list.add(value());
                    space();
                    if (s.charAt(i) == ',') { i++; continue; }
                    expect(']');
                    return list;
                }
            }
            if (c == '"') return string();
            if (s.startsWith("true", i)) { i += 4; return Boolean.TRUE; }
            if (s.startsWith("false", i)) { i += 5; return Boolean.FALSE; }
            if (s.startsWith("null", i)) { i += 4; return null; }
            int start = i;
            while (i < s.length() && "+-0123456789.eE".indexOf(s.charAt(i)) >= 0) i++;
            String number = s.substring(start, i);
            if (number.isEmpty()) throw new IllegalArgumentException("unexpected character at " + start + ": " + s);
            if (number.matches("-?\\d+")) return Long.parseLong(number);
            return Double.parseDouble(number);
        }

        private void expect(char c) {
            if (s.charAt(i) != c) throw new IllegalArgumentException("expected " + c + " at " + i + ": " + s);
            i++;
        }

        private String string() {
            expect('"');
            StringBuilder b = new StringBuilder();
            while (true) {
                char c = s.charAt(i++);
                if (c == '"') return b.toString();
                if (c != '\\') { b.append(c); continue; }
                char e = s.charAt(i++);
                switch (e) {
                    case 'n': b.append('\n'); break;
                    case 't': b.append('\t'); break;
                    case 'r': b.append('\r'); break;
                    case 'b': b.append('\b'); break;
                    case 'f': b.append('\f'); break;
                    case 'u': b.append((char) Integer.parseInt(s.substring(i, i + 4), 16)); i += 4; break;
                    default: b.append(e);
                }
            }
        }
    }

    private BridgeContract() {}
}
