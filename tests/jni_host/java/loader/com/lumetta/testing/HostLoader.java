package com.lumetta.testing;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.List;

/**
 * Loads a host class through a class loader of its own, as an app's classes
 * are loaded on a phone: invisible to FindClass from a native thread.
 */
public final class HostLoader {
    private static final List<ClassLoader> loaders = new ArrayList<>();

    public static synchronized Class<?> load(String dir, String name) throws Exception {
        URLClassLoader loader = new URLClassLoader(new URL[] {new File(dir).toURI().toURL()},
                ClassLoader.getSystemClassLoader());
        loaders.add(loader);  // kept, so that its classes stay
        return Class.forName(name, true, loader);
    }
}
