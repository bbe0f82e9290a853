#include "app/JniHost.h"

#ifdef LUMETTA_HAVE_JNI

#include <utility>

#include "engine/Log.h"

namespace lumetta {

JniHost::JniHost(EnvGetter env, std::string class_name)
    : env_(std::move(env)), class_name_(std::move(class_name)) {}

void JniHost::call_static_void(const char* method) {
    JNIEnv* env = env_ ? env_() : nullptr;
    if (env == nullptr) {
        engine::log::debug("host: no JNIEnv on this thread, %s skipped", method);
        return;
    }
    jclass activity = env->FindClass(class_name_.c_str());
    if (activity == nullptr) {
        env->ExceptionClear();
        engine::log::debug("host: class %s missing, %s skipped", class_name_.c_str(), method);
        return;
    }
    jmethodID id = env->GetStaticMethodID(activity, method, "()V");
    if (id == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(activity);
        engine::log::debug("host: method %s missing", method);
        return;
    }
    env->CallStaticVoidMethod(activity, id);
    // Whatever the host method threw stays on its side.
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(activity);
}

void install_jni_host(JniHost::EnvGetter env) {
    set_host_backend(std::make_unique<JniHost>(std::move(env)));
}

}  // namespace lumetta

#endif  // LUMETTA_HAVE_JNI
