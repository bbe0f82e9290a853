// The entry points of the game's native library (liblumetta_glowup.so) that
// the Java VM calls itself: JNI_OnLoad when the app loads the library (from
// a class of the app, so that the app's class loader is the one in use) and
// JNI_OnUnload when it goes. JNI_OnLoad keeps the VM and binds the host
// activity class once, there, for calls from any thread later.

#include <jni.h>

#include "app/AdmobHelper.h"
#include "app/GameInfo.h"
#include "app/JniHost.h"
#include "engine/Log.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    void* env = nullptr;
    if (vm == nullptr || vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK || env == nullptr)
        return JNI_ERR;
    lumetta::introduce_to_engine();
    lumetta::set_loaded_java_vm(vm);
    if (!lumetta::install_jni_host(vm, static_cast<JNIEnv*>(env))) {
        engine::log::warning(
            "host: load the library from a class of the app, so that %s can be found",
            AppActivityClassName);
    }
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    lumetta::set_host_backend(nullptr);  // drops the global reference to the host class
    lumetta::set_loaded_java_vm(nullptr);
}
