// The JNI host bridge in an embedded JVM, set up as on a phone: the host
// activity class comes from a class loader of its own (invisible to FindClass
// on a native thread) and loads the game's native library itself, so that
// JNI_OnLoad runs where that loader is visible. Every test runs with
// -Xcheck:jni, whose output is captured and must stay quiet.

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AdmobHelper.h"
#include "app/JniHost.h"
#include "engine/Log.h"
#include "scenes/front/SettingsPanel.h"
#include "tests/support/GameHarness.h"
#include "tests/support/HostCalls.h"

// The embedded JVM keeps its own allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace {

// What the VM prints (the checked-JNI warnings among it).
std::mutex vm_output_mutex;
// Guarded by vm_output_mutex, as the VM may print from any of its threads. It grows until
// take_vm_output() empties it, so text from starting the VM is seen by the first test that takes
// it.
std::string vm_output;

// The VM calls this in place of vfprintf. At most 4095 characters of one message are kept, while
// the return value is the full formatted length, as vfprintf's callers expect. Formatting happens
// before the lock is taken, so the lock covers only the append.
jint JNICALL capture_vm_output(FILE*, const char* format, va_list args) {
    char buf[4096];
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard<std::mutex> lock(vm_output_mutex);
    vm_output += buf;
    return n;
}

// Reads and empties the buffer under one lock, so a message printed at the same moment lands
// either in this result or in the next one, never in both.
std::string take_vm_output() {
    std::lock_guard<std::mutex> lock(vm_output_mutex);
    return std::exchange(vm_output, std::string());
}

struct Jvm {
    JavaVM* vm = nullptr;
    jclass app = nullptr;      // com.lumetta.glowup.AppActivity, from its own loader
    jclass partial = nullptr;  // an older host, from another loader
    // Both flags start at the failing answer, so an early return from start_jvm() cannot pass for
    // a successful binding or for well separated loaders.
    bool bound_on_load = false;
    bool main_thread_sees_app = true;
    std::string error;
};

// Has the Java loader class load `name` from `dir` and returns a global reference, which stays
// valid after this call and on other threads, or null on failure. Local references are deleted by
// hand because a native thread that never returns to Java has no frame to release them.
jclass load_host(JNIEnv* env, jclass loader, const char* dir, const char* name) {
    const jmethodID load = env->GetStaticMethodID(
        loader, "load", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
    if (env->ExceptionCheck()) return nullptr;
    jstring jdir = env->NewStringUTF(dir);
    jstring jname = env->NewStringUTF(name);
    auto cls = static_cast<jclass>(env->CallStaticObjectMethod(loader, load, jdir, jname));
    if (env->ExceptionCheck()) {
        // Describing the exception also clears it, so the JNI calls that follow are allowed again.
        env->ExceptionDescribe();
        cls = nullptr;
    }
    env->DeleteLocalRef(jdir);
    env->DeleteLocalRef(jname);
    if (cls == nullptr) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    return global;
}

Jvm start_jvm() {
    Jvm j;
    const std::string classes = LUMETTA_JNI_CLASSES_DIR;
    // Only the loader's folder is on the class path. The app and partial classes lie in sibling
    // folders, out of the system loader's reach. This string and the next are passed by pointer,
    // so both must live until the VM has been created.
    std::string class_path = "-Djava.class.path=" + classes + "/loader";
    std::string library = std::string("-Dlumetta.native.library=") + LUMETTA_NATIVE_LIBRARY;
    JavaVMOption options[5] = {};
    options[0].optionString = class_path.data();
    options[1].optionString = library.data();
    options[2].optionString = const_cast<char*>("-Xcheck:jni");
    // Reduces the VM's use of operating system signals, leaving more of them to the test process.
    options[3].optionString = const_cast<char*>("-Xrs");
    options[4].optionString = const_cast<char*>("vfprintf");
    options[4].extraInfo = reinterpret_cast<void*>(&capture_vm_output);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 5;
    args.options = options;
    // An option the VM does not know makes its creation fail, so the tests cannot run with
    // -Xcheck:jni silently dropped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&j.vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        j.vm = nullptr;
        j.error = "could not start the JVM";
        return j;
    }
    jclass loader = env->FindClass("com/lumetta/testing/HostLoader");
    if (env->ExceptionCheck() || loader == nullptr) {
        env->ExceptionClear();
        j.error = "no HostLoader";
        return j;
    }
    // Initialising the host class loads the library: JNI_OnLoad binds it.
    j.app = load_host(env, loader, (classes + "/app").c_str(), "com.lumetta.glowup.AppActivity");
    // The cast yields null unless the current backend is a JniHost. Nothing here has installed
    // one, so finding it bound to the app class shows that loading the library did so.
    auto* bound = dynamic_cast<lumetta::JniHost*>(&lumetta::host_backend());
    // Two references to one class may have different pointer values, so identity is asked of the
    // VM instead of compared with ==.
    j.bound_on_load = j.app != nullptr && bound != nullptr && bound->host_class() != nullptr &&
                      env->IsSameObject(bound->host_class(), j.app) == JNI_TRUE;
    j.partial = load_host(env, loader, (classes + "/partial").c_str(),
                          "com.lumetta.glowup.test.PartialActivity");
    env->DeleteLocalRef(loader);
    // A native thread's FindClass sees only the system class loader.
    jclass seen = env->FindClass("com/lumetta/glowup/AppActivity");
    // Not finding the class is the expected outcome and leaves an exception pending, which has to
    // go before any further JNI call.
    if (env->ExceptionCheck()) env->ExceptionClear();
    j.main_thread_sees_app = seen != nullptr;
    if (seen != nullptr) env->DeleteLocalRef(seen);
    if (j.app == nullptr || j.partial == nullptr) j.error = "the host classes did not load";
    return j;
}

// The VM starts on first use and is shared by all tests, because a process can hold only one. A
// failed start is kept too, so each later test reports the same error without trying again.
Jvm& jvm() {
    static Jvm j = start_jvm();
    return j;
}

// A JNIEnv belongs to one thread, so it is fetched for each use rather than stored beside the VM.
JNIEnv* main_env() { return lumetta::jni_thread_env(jvm().vm); }

// Calls a static method of a host class (the class's own bookkeeping).
std::vector<std::string> host_log(jclass cls) {
    JNIEnv* env = main_env();
    const jmethodID calls = env->GetStaticMethodID(cls, "calls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, calls));
    if (env->ExceptionCheck() == JNI_TRUE || text == nullptr) {
        // An empty list also stands for "no calls", so a failed query is recorded as a test
        // failure and cannot pass for a quiet host.
        env->ExceptionClear();
        ADD_FAILURE() << "calls() failed";
        return {};
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::vector<std::string> out;
    std::stringstream in{std::string(chars)};
    // Splits at commas: "a@main,b@main" gives two entries. An empty text gives none, since the
    // first getline already fails, which is what the checks for an empty log rely on.
    for (std::string name; std::getline(in, name, ',');) out.push_back(name);
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    return out;
}

void reset_host_log(jclass cls) {
    JNIEnv* env = main_env();
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "reset", "()V"));
    EXPECT_EQ(env->ExceptionCheck(), JNI_FALSE);
}

bool last_thread_alive(jclass cls) {
    JNIEnv* env = main_env();
    const jboolean alive =
        env->CallStaticBooleanMethod(cls, env->GetStaticMethodID(cls, "lastThreadAlive", "()Z"));
    EXPECT_EQ(env->ExceptionCheck(), JNI_FALSE);
    return alive == JNI_TRUE;
}

using Operation = testing_support::HostCall;
// A reference, so the loops walk the shared table itself. Each entry pairs the method name
// expected in the host's log with the function that makes the call.
constexpr const auto& kOperations = testing_support::kHostCalls;

// The name a thread of the game gets when the bridge attaches it.
const std::string kAttached = "@lumetta-host-call";

// The VM, the bound backend, the log sink and both hosts' logs outlive a single test. SetUp
// therefore empties the logs and TearDown binds the app class again, which lets a test bind
// another host without undoing it.
class JniHostTest : public ::testing::Test {
protected:
    // Guards warnings, because the sink also runs on the threads that on_a_thread() starts.
    std::mutex warnings_mutex;
    std::vector<std::string> warnings;

    void SetUp() override {
        ASSERT_NE(jvm().vm, nullptr) << jvm().error;
        ASSERT_TRUE(jvm().error.empty()) << jvm().error;
        reset_host_log(jvm().app);
        reset_host_log(jvm().partial);
        engine::log::set_sink([this](engine::LogLevel level, std::string_view line) {
            if (level < engine::LogLevel::Warning) return;
            std::lock_guard<std::mutex> lock(warnings_mutex);
            warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        // Without a VM there is no environment to ask and nothing was set up, so the steps below
        // would have nothing to work on.
        if (jvm().vm == nullptr) return;
        EXPECT_FALSE(exception_pending());
        bind(jvm().app);  // as JNI_OnLoad left it
        // The sink holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        engine::log::set_sink(nullptr);
        // Taken after the rebinding, so complaints about that are caught too, and the next test
        // starts with an empty buffer.
        const std::string out = take_vm_output();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
    }
    static void bind(jclass cls) {
        lumetta::set_host_backend(std::make_unique<lumetta::JniHost>(jvm().vm, main_env(), cls));
    }
    static bool exception_pending() { return main_env()->ExceptionCheck() == JNI_TRUE; }
    // Warnings that name `method`.
    int warnings_naming(const std::string& method) {
        std::lock_guard<std::mutex> lock(warnings_mutex);
        int n = 0;
        for (const std::string& w : warnings) {
            // The space before and the space or bracket after make the whole name match: "rateUs"
            // is not counted in a warning about "rateUsNow". A warning that names the method twice
            // still counts once.
            if (w.find(" " + method + " ") != std::string::npos ||
                w.find(" " + method + "(") != std::string::npos)
                ++n;
        }
        return n;
    }
    std::string all_warnings() {
        std::lock_guard<std::mutex> lock(warnings_mutex);
        std::string s;
        for (const std::string& w : warnings) s += w + "\n";
        return s;
    }
    // Joining means the call has been made and the thread has ended before the caller goes on, so
    // the order of log entries is fixed. Only functions and lambdas without captures fit the
    // parameter.
    static void on_a_thread(void (*call)()) {
        std::thread t(call);
        t.join();
    }
};

TEST_F(JniHostTest, LoadingTheLibraryBindsTheHostThroughTheAppsOwnLoader) {
    EXPECT_TRUE(jvm().bound_on_load) << "JNI_OnLoad did not bind the app's AppActivity";
    EXPECT_FALSE(jvm().main_thread_sees_app)
        << "the test's loaders leak into the system class path";
    EXPECT_EQ(lumetta::loaded_java_vm(), jvm().vm);
    AdmobHelper::exitDialog();
    on_a_thread(&AdmobHelper::exitDialog);
    EXPECT_EQ(host_log(jvm().app),
              (std::vector<std::string>{"extiDialog@main", "extiDialog" + kAttached}));
}

TEST_F(JniHostTest, EachOfTheTenCallsReachesTheHostFromTheMainThreadAndFromAnyOther) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.method);
        reset_host_log(jvm().app);
        op.call();
        EXPECT_FALSE(exception_pending());
        on_a_thread(op.call);
        EXPECT_EQ(host_log(jvm().app),
                  (std::vector<std::string>{std::string(op.method) + "@main",
                                            std::string(op.method) + kAttached}));
        // The thread has been joined by now, so a Java thread still alive would mean its
        // attachment outlasted it.
        EXPECT_FALSE(last_thread_alive(jvm().app))
            << "the thread the bridge attached was not detached at its end";
    }
    // A thread attached by its owner keeps its own attachment.
    std::thread own([] {
        JNIEnv* env = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("owned"), nullptr};
        ASSERT_EQ(jvm().vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args), JNI_OK);
        AdmobHelper::rateUs();
        void* still = nullptr;
        // GetEnv fails on a detached thread, so JNI_OK shows that the bridge left an attachment it
        // had not made. The owner then detaches, as a thread must before it ends.
        EXPECT_EQ(jvm().vm->GetEnv(&still, JNI_VERSION_1_6), JNI_OK);
        jvm().vm->DetachCurrentThread();
    });
    own.join();
    reset_host_log(jvm().app);
    EXPECT_EQ(all_warnings(), "");
}

TEST_F(JniHostTest, AHostMethodThatThrowsIsContainedAndLoggedByName) {
    bind(jvm().partial);
    AdmobHelper::ShareFb();
    EXPECT_FALSE(exception_pending());
    on_a_thread(&AdmobHelper::ShareFb);
    AdmobHelper::exitDialog();  // the bridge goes on
    EXPECT_EQ(host_log(jvm().partial),
              (std::vector<std::string>{"shareFb@main", "shareFb" + kAttached, "extiDialog@main"}));
    // One warning for the call on the main thread and one for the call on the other.
    EXPECT_EQ(warnings_naming("shareFb"), 2) << all_warnings();
    EXPECT_NE(all_warnings().find("java.lang.IllegalStateException: no share sheet"),
              std::string::npos)
        << all_warnings();
}

TEST_F(JniHostTest, AHostLackingMethodsSkipsThemWithAWarningNamingEach) {
    bind(jvm().partial);
    {
        std::lock_guard<std::mutex> lock(warnings_mutex);
        warnings.clear();  // the binding's own report of what is missing
    }
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.method);
        op.call();
        EXPECT_FALSE(exception_pending());
        on_a_thread(op.call);
    }
    // Only its own static "()V" methods ran: an instance rateUs is none.
    EXPECT_EQ(
        host_log(jvm().partial),
        (std::vector<std::string>{"extiDialog@main", "extiDialog" + kAttached, "shareApp@main",
                                  "shareApp" + kAttached, "shareFb@main", "shareFb" + kAttached}));
    EXPECT_TRUE(host_log(jvm().app).empty());
    // Seven methods are missing and each was called twice, hence two warnings apiece. The three
    // that exist account for the six log entries above.
    for (const char* missing : {"showFullAd", "showChartboost_FULLAD", "AppLovin_FullAd",
                                "displayVideoAds", "rateUs", "moreGames", "shareTwitter"}) {
        EXPECT_EQ(warnings_naming(missing), 2) << missing << "\n" << all_warnings();
    }
    EXPECT_EQ(warnings_naming("extiDialog"), 0);
}

TEST_F(JniHostTest, AMissingHostClassIsANoOpAndTheBridgeKeepsWorking) {
    // Looked up from the main thread, the app's class is not there to find.
    EXPECT_FALSE(lumetta::install_jni_host(jvm().vm, main_env()));
    EXPECT_FALSE(exception_pending());
    for (const Operation& op : kOperations) {
        op.call();
        EXPECT_FALSE(exception_pending()) << op.method;
        // Called from the main thread only, so one warning per method here.
        EXPECT_EQ(warnings_naming(op.method), 1) << op.method;
    }
    // A failed installation is not final: binding a class afterwards makes calls arrive again.
    bind(jvm().app);
    AdmobHelper::exitDialog();
    EXPECT_EQ(host_log(jvm().app), std::vector<std::string>{"extiDialog@main"});
}

TEST_F(JniHostTest, NoCallIsMadeWhileAJavaExceptionIsPending) {
    JNIEnv* env = main_env();
    jclass illegal = env->FindClass("java/lang/IllegalStateException");
    ASSERT_NE(illegal, nullptr);
    ASSERT_EQ(env->ThrowNew(illegal, "the caller's own"), 0);
    AdmobHelper::rateUs();
    EXPECT_TRUE(exception_pending()) << "someone else's exception is theirs to clear";
    // Has to come before host_log(), which makes JNI calls of its own.
    env->ExceptionClear();
    env->DeleteLocalRef(illegal);
    EXPECT_TRUE(host_log(jvm().app).empty());
    EXPECT_EQ(warnings_naming("rateUs"), 1) << all_warnings();
    // -Xcheck:jni, checked in TearDown, stays quiet about it.
}

TEST_F(JniHostTest, WithoutAVmNothingIsCalled) {
    lumetta::set_host_backend(std::make_unique<lumetta::JniHost>(nullptr, nullptr, nullptr));
    AdmobHelper::moreGames();
    // The log is read through the test's own VM and not through the backend, so it can still be
    // asked while the backend has none.
    EXPECT_TRUE(host_log(jvm().app).empty());
    EXPECT_EQ(warnings_naming("moreGames"), 1);
}

// The quiet check is only worth something if it hears the VM complain.
TEST_F(JniHostTest, TheCheckedJniWarningsReachTheTest) {
    JNIEnv* env = main_env();
    jclass illegal = env->FindClass("java/lang/IllegalStateException");
    ASSERT_NE(illegal, nullptr);
    env->ThrowNew(illegal, "planted");
    // FindClass is not among the calls JNI permits while an exception is pending, so the checker
    // has something to report.
    jclass again = env->FindClass("java/lang/String");  // a call with an exception pending
    env->ExceptionClear();
    if (again != nullptr) env->DeleteLocalRef(again);
    env->DeleteLocalRef(illegal);
    // Taking the output also removes the planted warning, which would otherwise fail the check in
    // TearDown.
    EXPECT_NE(take_vm_output().find("WARNING"), std::string::npos);
}

TEST_F(JniHostTest, AButtonWhoseHostMethodIsMissingStillPlaysItsSoundAndRunsOn) {
    testing_support::GameHarness game;
    bind(jvm().partial);
    {
        std::lock_guard<std::mutex> lock(warnings_mutex);
        warnings.clear();  // the binding's own report of what is missing
    }
    game.run(Baby_setting_panel::scene());
    auto* panel = game.layer<Baby_setting_panel>();
    ASSERT_NE(panel, nullptr);
    game.tap(700.0f, 200.0f);
    game.advance(1.4);
    // Forgets the sounds of the first tap, so the count below covers only the tap on the button.
    game.audio().clear();
    game.tap(220.0f, 200.0f);  // more games, which this host lacks
    EXPECT_FALSE(exception_pending());
    EXPECT_EQ(game.audio().count_effect("tap_sound.mp3"), 1);
    game.advance(1.0);
    // A second after the tap the button must be back at full size, so the skipped host call did
    // not leave it part way.
    EXPECT_EQ(panel->more_button->scale(), engine::Vec2(1.0f, 1.0f));
    // The same point as the first tap; this time the panel must end up closed, so it still
    // responds after the skipped call.
    game.tap(700.0f, 200.0f);
    EXPECT_FALSE(panel->panel_open);
    EXPECT_TRUE(host_log(jvm().partial).empty());
    EXPECT_EQ(warnings_naming("moreGames"), 1);
}

}  // namespace
