package com.lumetta.glowup.test;

/** An older host: most methods missing, one that is not static, one that fails. */
public final class PartialActivity {
    private static final StringBuilder log = new StringBuilder();

    private static synchronized void note(String name) {
        if (log.length() > 0) log.append(',');
        log.append(name).append('@').append(Thread.currentThread().getName());
    }

    public static synchronized String calls() { return log.toString(); }
    public static synchronized void reset() { log.setLength(0); }
    public static synchronized boolean lastThreadAlive() { return false; }

    public static void extiDialog() { note("extiDialog"); }
    public static void shareApp() { note("shareApp"); }
    /** Instance method, not static: not a host method. */
    public void rateUs() { note("rateUs"); }
    public static void shareFb() {
        note("shareFb");
        throw new IllegalStateException("no share sheet");
    }
}
