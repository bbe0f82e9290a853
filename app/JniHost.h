#pragma once
// The phone's host backend: the ten host methods are static "()V" methods
// of the host activity class, called through the Java Native Interface.
//
// The class is looked up once, where the app's class loader is visible (the
// library's JNI_OnLoad, run by the Java thread that loads the library), and
// kept as a global reference with the ten static method IDs. A call may then
// come from any thread: one not yet attached to the VM is attached for it and
// detached again when the thread ends. No JNI call is made while a Java
// exception is pending; a call that cannot be made, or whose host method
// throws, is logged as a warning naming the method and changes nothing else.
// Built only where the JNI headers are available (LUMETTA_HAVE_JNI).

#ifdef LUMETTA_HAVE_JNI

#include <jni.h>

#include <array>
#include <cstddef>
#include <string>

#include "app/AdmobHelper.h"

namespace lumetta {

class JniHost : public HostBackend {
public:
    /// The host method names, in the order AdmobHelper declares them.
    static const std::array<const char*, 10> kMethods;

    /// Binds `activity` (any local or global reference; a global one of its
    /// own is kept) and its static "()V" methods through `env`, a thread
    /// whose class loader sees the class. A method the class lacks is
    /// reported once here; a null `activity` or `vm` binds nothing and every
    /// call is skipped.
    JniHost(JavaVM* vm, JNIEnv* env, jclass activity);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    void call_static_void(const char* method) override;

    /// The global reference to the bound class (null when none).
    jclass host_class() const { return activity_; }
    /// Whether the bound class has the named host method.
    bool has_method(const char* method) const;

private:
    JavaVM* vm_;
    jclass activity_ = nullptr;
    std::array<jmethodID, kMethods.size()> ids_{};
};

/// The calling thread's JNIEnv, attaching the thread to `vm` when it is not
/// attached yet; a thread attached here is detached when it ends. Null when
/// `vm` is null or the thread cannot be attached.
JNIEnv* jni_thread_env(JavaVM* vm);

/// Looks `class_name` up through `env` and installs a JniHost over it as the
/// host backend. When the class is missing (the exception cleared, a warning
/// logged) an unbound JniHost is installed all the same, so that every call
/// is a logged no-op. True when the class was found.
bool install_jni_host(JavaVM* vm, JNIEnv* env, const char* class_name = AppActivityClassName);

/// The VM the library was loaded into (set by JNI_OnLoad), or null.
JavaVM* loaded_java_vm();
void set_loaded_java_vm(JavaVM* vm);

}  // namespace lumetta

#endif  // LUMETTA_HAVE_JNI
