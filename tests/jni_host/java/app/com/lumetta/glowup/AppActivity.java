package com.lumetta.glowup;

/**
 * Test stand-in for the host activity: loads the game's native library as an
 * app does (from its own class, so that JNI_OnLoad runs with this class's
 * loader) and notes every call by name and by the thread that made it.
 */
public final class AppActivity {
    static {
        System.load(System.getProperty("lumetta.native.library"));
    }

    private static final StringBuilder log = new StringBuilder();
    private static Thread lastThread;

    private static synchronized void note(String name) {
        if (log.length() > 0) log.append(',');
        log.append(name).append('@').append(Thread.currentThread().getName());
        lastThread = Thread.currentThread();
    }

    public static synchronized String calls() { return log.toString(); }
    public static synchronized void reset() { log.setLength(0); lastThread = null; }
    /** Whether the thread of the last call is still attached to the VM. */
    public static synchronized boolean lastThreadAlive() { return lastThread != null && lastThread.isAlive(); }

    public static void showFullAd() { note("showFullAd"); }
    public static void showChartboost_FULLAD() { note("showChartboost_FULLAD"); }
    public static void AppLovin_FullAd() { note("AppLovin_FullAd"); }
    public static void displayVideoAds() { note("displayVideoAds"); }
    public static void extiDialog() { note("extiDialog"); }
    public static void shareApp() { note("shareApp"); }
    public static void rateUs() { note("rateUs"); }
    public static void moreGames() { note("moreGames"); }
    public static void shareFb() { note("shareFb"); }
    public static void shareTwitter() { note("shareTwitter"); }

    /** Same name, wrong signature: must not be taken for the host method. */
    public static int exitDialog(int code) { note("exitDialog(int)"); return code; }
}
