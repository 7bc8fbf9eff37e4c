#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <string_view>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its software driver when the last GL window closes, before
// the leak check at exit, and the driver's own leaks then come from an
// unknown module that tools/lsan.supp cannot name. Display suites keep it
// loaded for the life of the process so its suppression matches.
void keepTheGLDriverLoaded(std::string_view program)
{
    constexpr std::string_view kDisplaySuffix = "_gl";
    if (program.size() < kDisplaySuffix.size() ||
        program.substr(program.size() - kDisplaySuffix.size()) != kDisplaySuffix) {
        return;
    }
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}
#endif

}  // namespace

// The entry point of every test folder's executable.
int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    keepTheGLDriverLoaded(argv[0]);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
