// The JNI host bridge against a real embedded JVM (one per test process).

#include <gtest/gtest.h>
#include <jni.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/AdmobHelper.h"
#include "app/JniHost.h"
#include "scenes/front/SettingsPanel.h"
#include "tests/support/GameHarness.h"

// The embedded JVM keeps its own allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace {

// AdmobHelper operations are fired at Java test classes, which are then asked which of their
// methods ran. vm() starts the JVM, and thread_env() supplies the calling thread's JNIEnv both to
// the helpers and to the bridge under test. Each test installs a backend, calls operations and
// compares host_log() with the expected names. The logs are static state in Java that outlives a
// test, so SetUp resets both before each one.
constexpr const char* kPartialClass = "com/lumetta/glowup/test/PartialActivity";

// A process can create only one JVM, so the static keeps the first outcome for good: a failed
// start stays null and is not tried again.
JavaVM* vm() {
    static JavaVM* jvm = [] {
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // The options hold bare pointers into this string, so it has to live until
        // JNI_CreateJavaVM returns.
        std::string class_path = std::string("-Djava.class.path=") + LUMETTA_JNI_CLASSES_DIR;
        JavaVMOption options[3] = {};
        options[0].optionString = class_path.data();
        // -Xcheck:jni makes the VM check how JNI is used, for example calls made with an exception
        // pending; -Xrs reduces the JVM's own use of process signals.
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        return created;
    }();
    return jvm;
}

// GetEnv succeeds on a thread that is already attached, such as the one that created the JVM;
// another thread is attached on its first call.
JNIEnv* thread_env() {
    JavaVM* jvm = vm();
    if (jvm == nullptr) return nullptr;
    void* env = nullptr;
    if (jvm->GetEnv(&env, JNI_VERSION_1_8) == JNI_OK) return static_cast<JNIEnv*>(env);
    if (jvm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// Calls the test class's static String calls() and splits it.
std::vector<std::string> host_log(const char* class_name) {
    JNIEnv* env = thread_env();
    jclass cls = env->FindClass(class_name);
    // A failed FindClass leaves a Java exception pending, which must be cleared before most other
    // JNI calls are allowed.
    if (cls == nullptr) {
        env->ExceptionClear();
        ADD_FAILURE() << "no " << class_name;
        return {};
    }
    jmethodID calls = env->GetStaticMethodID(cls, "calls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, calls));
    if (env->ExceptionCheck() == JNI_TRUE || text == nullptr) {
        env->ExceptionClear();
        ADD_FAILURE() << "calls() failed on " << class_name;
        return {};
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::vector<std::string> out;
    std::stringstream in{std::string(chars)};
    // Splitting "shareApp,shareFb" gives two names, while an empty text gives an empty vector
    // rather than one empty name. That is why the tests can use empty() to mean that nothing was
    // called.
    for (std::string name; std::getline(in, name, ',');) out.push_back(name);
    env->ReleaseStringUTFChars(text, chars);
    // Local references are normally freed on return to Java, which does not happen in this native
    // caller, so they are released by hand.
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    return out;
}

// ASSERT_NE needs a void function and returns only from this one, not from the test that called
// it.
void reset_host_log(const char* class_name) {
    JNIEnv* env = thread_env();
    jclass cls = env->FindClass(class_name);
    ASSERT_NE(cls, nullptr);
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "reset", "()V"));
    EXPECT_EQ(env->ExceptionCheck(), JNI_FALSE);
    env->DeleteLocalRef(cls);
}

struct Operation {
    void (*call)();
    const char* method;
};

// The strings are compared with the names the Java side records, so "extiDialog" has to keep its
// spelling. Order matters as well: the partial host's expected log follows the order of this
// table.
const Operation kOperations[] = {
    {&AdmobHelper::showAdFullScreen, "showFullAd"},
    {&AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN, "showChartboost_FULLAD"},
    {&AdmobHelper::AppLovin_FullAd, "AppLovin_FullAd"},
    {&AdmobHelper::showVideo, "displayVideoAds"},
    {&AdmobHelper::exitDialog, "extiDialog"},
    {&AdmobHelper::shareApp, "shareApp"},
    {&AdmobHelper::rateUs, "rateUs"},
    {&AdmobHelper::moreGames, "moreGames"},
    {&AdmobHelper::ShareFb, "shareFb"},
    {&AdmobHelper::shareTwitter, "shareTwitter"},
};

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fatal check must come first, as reset_host_log uses the environment without testing
        // it for null.
        ASSERT_NE(vm(), nullptr) << "could not start the JVM";
        reset_host_log(AppActivityClassName);
        reset_host_log(kPartialClass);
    }
    void TearDown() override { lumetta::set_host_backend(nullptr); }
    static bool exception_pending() { return thread_env()->ExceptionCheck() == JNI_TRUE; }
};

TEST_F(JniHostTest, EachOperationCallsItsHostMethodExactlyOnceByName) {
    lumetta::install_jni_host(thread_env);
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.method);
        // Resetting inside the loop leaves one operation per log, so comparing the whole vector
        // catches a second call as well as a wrong name.
        reset_host_log(AppActivityClassName);
        op.call();
        EXPECT_FALSE(exception_pending());
        EXPECT_EQ(host_log(AppActivityClassName), std::vector<std::string>{op.method});
    }
}

TEST_F(JniHostTest, AHostLackingMethodsSkipsThemWithNoExceptionLeftPending) {
    lumetta::set_host_backend(std::make_unique<lumetta::JniHost>(thread_env, kPartialClass));
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.method);
        op.call();
        // Checked after each call, because an exception left pending would spoil the JNI calls of
        // the next operation.
        EXPECT_FALSE(exception_pending());
    }
    // Only its own static methods ran; the one that threw is contained.
    EXPECT_EQ(host_log(kPartialClass), (std::vector<std::string>{"extiDialog", "shareApp", "shareFb"}));
    EXPECT_TRUE(host_log(AppActivityClassName).empty());
}

TEST_F(JniHostTest, AMissingHostClassIsANoOpAndTheBridgeKeepsWorking) {
    lumetta::set_host_backend(
        std::make_unique<lumetta::JniHost>(thread_env, "com/lumetta/glowup/NoSuchActivity"));
    for (const Operation& op : kOperations) {
        op.call();
        EXPECT_FALSE(exception_pending()) << op.method;
    }
    // A working backend now replaces the one with no class, and a single call has to arrive, which
    // shows that the failed lookups left nothing behind.
    lumetta::install_jni_host(thread_env);
    AdmobHelper::exitDialog();
    EXPECT_EQ(host_log(AppActivityClassName), std::vector<std::string>{"extiDialog"});
}

TEST_F(JniHostTest, WithoutAJniEnvNothingIsCalled) {
    // The provider itself returns null here, standing for a thread that has no JNI environment.
    lumetta::set_host_backend(std::make_unique<lumetta::JniHost>([] { return nullptr; }));
    AdmobHelper::moreGames();
    EXPECT_TRUE(host_log(AppActivityClassName).empty());
}

TEST_F(JniHostTest, AButtonWhoseHostMethodIsMissingStillPlaysItsSoundAndRunsOn) {
    testing_support::GameHarness game;
    lumetta::set_host_backend(std::make_unique<lumetta::JniHost>(thread_env, kPartialClass));
    game.run(Baby_setting_panel::scene());
    auto* panel = game.layer<Baby_setting_panel>();
    ASSERT_NE(panel, nullptr);
    // This tap opens the panel; the same point is tapped again at the end to close it.
    game.tap(700.0f, 200.0f);
    game.advance(1.4);
    // Clearing the record after the opening tap leaves only the button's own sound to be counted
    // below.
    game.audio().clear();
    game.tap(220.0f, 200.0f);  // more games, which this host lacks
    EXPECT_FALSE(exception_pending());
    EXPECT_EQ(game.audio().count_effect("tap_sound.mp3"), 1);
    game.advance(1.0);
    // A scale back at 1 after a second shows that the button's tap animation ran to its end
    // despite the missing host method.
    EXPECT_EQ(panel->more_button->scale(), 1.0f);
    game.tap(700.0f, 200.0f);
    EXPECT_FALSE(panel->panel_open);
    EXPECT_TRUE(host_log(kPartialClass).empty());
}

}  // namespace
