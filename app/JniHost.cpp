/*
 * Carries the game's host calls into static Java methods, and is compiled only where JNI is
 * available. Installing finds the host class, pins it and looks up the method IDs once; each later
 * call turns its name into an index, takes the ID at that index, gets an environment for the
 * current thread and makes the call. A failure along the way is logged and the call skipped, so
 * the game carries on without the host.
 */
#include "app/JniHost.h"

#ifdef LUMETTA_HAVE_JNI

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Log.h"

namespace lumetta {

// The position here is also the index into ids_. The spellings, "extiDialog" included, must match
// both the Java methods and the names AdmobHelper passes; changing one here alone makes its calls
// be skipped.
const std::array<const char*, 10> JniHost::kMethods = {
    "showFullAd",      "showChartboost_FULLAD",
    "AppLovin_FullAd", "displayVideoAds",
    "extiDialog",      "shareApp",
    "rateUs",          "moreGames",
    "shareFb",         "shareTwitter",
};

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

std::atomic<JavaVM*> g_loaded_vm{nullptr};

// Detaches, when its thread ends, a thread that jni_thread_env attached.
struct AttachedThread {
    // Stays null on threads that something else attached, so those are not detached here.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

int method_index(const char* method) {
    if (method == nullptr) return -1;
    for (std::size_t i = 0; i < JniHost::kMethods.size(); ++i) {
        if (std::strcmp(JniHost::kMethods[i], method) == 0) return int(i);
    }
    return -1;
}

// The text of a Java exception already taken off the thread; "" when even
// that fails. No exception is left pending.
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text;
    jclass cls = env->GetObjectClass(thrown);
    jmethodID to_string = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    // A failed lookup leaves a Java exception pending, and it must be cleared before further JNI
    // calls such as DeleteLocalRef's neighbours are made.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        to_string = nullptr;
    }
    if (to_string != nullptr) {
        auto s = static_cast<jstring>(env->CallObjectMethod(thrown, to_string));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (s != nullptr) {
            if (const char* chars = env->GetStringUTFChars(s, nullptr)) {
                text = chars;
                env->ReleaseStringUTFChars(s, chars);
            } else if (env->ExceptionCheck()) {
                env->ExceptionClear();
            }
            // A thread attached from native code has no Java frame whose return would free local
            // references, so they are deleted by hand.
            env->DeleteLocalRef(s);
        }
    }
    env->DeleteLocalRef(cls);
    return text;
}

}  // namespace

JNIEnv* jni_thread_env(JavaVM* vm) {
    if (vm == nullptr) return nullptr;
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, kJniVersion);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; another error, such as an unsupported JNI
    // version, ends here.
    if (got != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("lumetta-host-call"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h takes a JNIEnv** here, the desktop one a void**.
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(&attached, &args) != JNI_OK) return nullptr;
    env = attached;
#else
    if (vm->AttachCurrentThread(&env, &args) != JNI_OK) return nullptr;
#endif
    // Recorded only after a successful attach. Later calls on this thread get JNI_OK from GetEnv,
    // so it attaches once and detaches when it ends.
    t_attached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

JniHost::JniHost(JavaVM* vm, JNIEnv* env, jclass activity) : vm_(vm) {
    if (vm == nullptr || env == nullptr || activity == nullptr) return;
    if (env->ExceptionCheck()) {
        engine::log::warning("host: a Java exception is pending; the host class is not bound");
        return;
    }
    // The reference passed in is local, good only on its own thread and for a limited time. The
    // global one lets any thread call, and keeps the class loaded so the method IDs stay valid.
    activity_ = static_cast<jclass>(env->NewGlobalRef(activity));
    if (activity_ == nullptr) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        engine::log::warning("host: no global reference to the host class; host calls are skipped");
        return;
    }
    for (std::size_t i = 0; i < kMethods.size(); ++i) {
        ids_[i] = env->GetStaticMethodID(activity_, kMethods[i], "()V");
        // Clearing inside the loop lets the next lookup run, so one missing method disables only
        // its own calls.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            ids_[i] = nullptr;
        }
        if (ids_[i] == nullptr) {
            engine::log::warning(
                "host: the host class has no static void %s(); its calls are skipped", kMethods[i]);
        }
    }
}

JniHost::~JniHost() {
    if (activity_ == nullptr) return;
    // DeleteGlobalRef may be called with an exception pending.
    if (JNIEnv* env = jni_thread_env(vm_)) env->DeleteGlobalRef(activity_);
}

bool JniHost::has_method(const char* method) const {
    const int i = method_index(method);
    return i >= 0 && ids_[std::size_t(i)] != nullptr;
}

void JniHost::call_static_void(const char* method) {
    const int i = method_index(method);
    if (i < 0) {
        engine::log::warning("host: %s is not a host method",
                             method != nullptr ? method : "(null)");
        return;
    }
    if (activity_ == nullptr) {
        engine::log::warning("host: %s not called: no host class is bound", method);
        return;
    }
    const jmethodID id = ids_[std::size_t(i)];
    if (id == nullptr) {
        engine::log::warning("host: %s not called: the host class has no static void %s()", method,
                             method);
        return;
    }
    JNIEnv* env = jni_thread_env(vm_);
    if (env == nullptr) {
        engine::log::warning("host: %s not called: this thread cannot be attached to the Java VM",
                             method);
        return;
    }
    if (env->ExceptionCheck()) {
        // Not ours to clear: whoever raised it is still to see it.
        engine::log::warning("host: %s not called: a Java exception is pending on this thread",
                             method);
        return;
    }
    // Runs on the calling thread, which waits until the host method returns.
    env->CallStaticVoidMethod(activity_, id);
    if (env->ExceptionCheck()) {
        // Whatever the host method threw stays on its side.
        jthrowable thrown = env->ExceptionOccurred();
        // The exception has to be fetched before it is cleared, and cleared before describe makes
        // its own JNI calls.
        env->ExceptionClear();
        const std::string what = thrown != nullptr ? describe(env, thrown) : std::string();
        if (thrown != nullptr) env->DeleteLocalRef(thrown);
        engine::log::warning("host: %s threw %s", method,
                             what.empty() ? "an exception" : what.c_str());
    }
}

bool install_jni_host(JavaVM* vm, JNIEnv* env, const char* class_name) {
    jclass activity = nullptr;
    if (env != nullptr && !env->ExceptionCheck()) {
        // On a thread attached from native code FindClass normally sees only system classes, so
        // install from a thread that entered through the app's Java code or from JNI_OnLoad.
        activity = env->FindClass(class_name);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            activity = nullptr;
        }
    }
    if (activity == nullptr) {
        engine::log::warning("host: no class %s is visible here; host calls are skipped",
                             class_name);
        // An unbound JniHost still replaces the previous backend, so later calls are logged and
        // skipped.
        set_host_backend(std::make_unique<JniHost>(vm, nullptr, nullptr));
        return false;
    }
    set_host_backend(std::make_unique<JniHost>(vm, env, activity));
    // The new JniHost holds its own global reference, so the local one can go.
    env->DeleteLocalRef(activity);
    return true;
}

JavaVM* loaded_java_vm() { return g_loaded_vm.load(); }
// Stores the pointer only; until this runs, loaded_java_vm returns null.
void set_loaded_java_vm(JavaVM* vm) { g_loaded_vm.store(vm); }

}  // namespace lumetta

#endif  // LUMETTA_HAVE_JNI
