#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <string_view>

namespace {

// LeakSanitizer names a leak by the library that made it, and the GL
// driver's own leaks are suppressed by that name (tools/lsan.supp). Closing
// the last window unloads the driver, which left its leaks nameless: in a
// sanitizer build the display suites (the executables named "..._gl") keep
// the driver loaded for the life of the process. The others never load it,
// and loading it costs each of their many processes a noticeable moment.
void keepGlDriverLoaded(std::string_view program)
{
    constexpr std::string_view kDisplaySuffix = "_gl";
    if (program.size() < kDisplaySuffix.size() ||
        program.substr(program.size() - kDisplaySuffix.size()) != kDisplaySuffix) {
        return;
    }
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
    keepGlDriverLoaded(argv[0]);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
