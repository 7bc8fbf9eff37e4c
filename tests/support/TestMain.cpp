#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace {

// LeakSanitizer names a leak by the library that made it, and the GL
// driver's own leaks are suppressed by that name (tools/lsan.supp). Closing
// the last window unloads the driver, which left its leaks nameless: in a
// sanitizer build the driver stays loaded for the life of the process.
void keepGlDriverLoaded()
{
    for (const char* library : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    }
}

}  // namespace
#endif

// The entry point of every test folder's executable.
int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    keepGlDriverLoaded();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
