package com.lumetta.glowup;

/** Test stand-in for the host activity: notes every call by name. */
public final class AppActivity {
    private static final StringBuilder log = new StringBuilder();

    private static void note(String name) {
        if (log.length() > 0) log.append(',');
        log.append(name);
    }

    public static String calls() { return log.toString(); }
    public static void reset() { log.setLength(0); }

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
