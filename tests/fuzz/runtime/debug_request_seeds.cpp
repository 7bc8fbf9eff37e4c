// Writes the seed corpus of the debug-request target: requests and debug
// configurations nested far past the readers' limits, as JSON, as Lua
// table literals and as a literal inside a request. The first byte picks
// the reader as the target does (even: a request, odd: a literal).
//   build-fuzz/tests/fuzz/runtime/fuzz_debug_request_seeds corpus/
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string repeated(const std::string& unit, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i) text += unit;
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    constexpr size_t kLevels = 100000;
    const std::string request = std::string(1, '\0');
    const std::string literal = std::string(1, '\1');
    const std::string startLogic = request + "{\"cmd\":\"start-logic\",\"debugcfg\":";
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"request_arrays", request + repeated("[", kLevels)},
        {"request_objects", request + repeated("{\"cmd\":", kLevels)},
        {"literal_tables", literal + repeated("{", kLevels)},
        {"literal_keyed_tables", literal + repeated("{a=", kLevels)},
        {"config_objects", startLogic + repeated("{\"a\":", kLevels)},
        {"config_literal", startLogic + "\"" + repeated("{", kLevels) + "\"}"},
        {"config_json_text", startLogic + "\"" + repeated("[", kLevels) + "\"}"},
    };
    for (const auto& [name, text] : seeds) {
        std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary) << text;
    }
    return 0;
}
