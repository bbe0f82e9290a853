#pragma once
// The phone's host backend: each call looks up the host activity's static
// "()V" method by name through the calling thread's JNIEnv and calls it. A
// missing class or method is a no-op that clears the pending Java exception.
// Built only where the JNI headers are available (LUMETTA_HAVE_JNI).

#ifdef LUMETTA_HAVE_JNI

#include <jni.h>

#include <functional>
#include <memory>
#include <string>

#include "app/AdmobHelper.h"

namespace lumetta {

class JniHost : public HostBackend {
public:
    /// Gives the calling thread's JNIEnv (on the phone SDL_AndroidGetJNIEnv;
    /// in tests the embedded VM's GetEnv/AttachCurrentThread); null skips.
    using EnvGetter = std::function<JNIEnv*()>;

    explicit JniHost(EnvGetter env, std::string class_name = AppActivityClassName);
    void call_static_void(const char* method) override;
    const std::string& class_name() const { return class_name_; }

private:
    EnvGetter env_;
    std::string class_name_;
};

/// Installs a JniHost on AppActivityClassName as the host backend.
void install_jni_host(JniHost::EnvGetter env);

}  // namespace lumetta

#endif  // LUMETTA_HAVE_JNI
