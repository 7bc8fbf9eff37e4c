/*
 * Keeps one lazily created record of the key material and the script key derived from it. The
 * first getScriptKey call without explicit material reads the environment and marks the material
 * as set, even if empty, so that lookup and its log line happen once. Later calls return the
 * cached hash.
 */
#include "ScriptKey.h"

#include <cstdlib>
#include <fstream>

#include "Md5.h"
#include "foundation/Log.h"

namespace {

struct ScriptKeyState {
    bool materialSet = false;
    std::string material;
    std::string keyCache;
};

ScriptKeyState& state() {
    static ScriptKeyState s;
    return s;
}

std::string trimmed(std::string text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void setScriptKeyMaterial(const std::string& material) {
    state().materialSet = true;
    state().material = material;
    // Clearing the cache makes the next getScriptKey call hash the new material; references handed
    // out earlier see this same string and turn empty until then.
    state().keyCache.clear();
}

std::string scriptKeyMaterialFromEnvironment() {
    // A variable that is set but empty counts as unset, so the file is still tried.
    if (const char* material = std::getenv("TUNEBRIM_SCRIPT_KEY"); material && *material) {
        return trimmed(material);
    }
    const char* file = std::getenv("TUNEBRIM_SCRIPT_KEY_FILE");
    if (!file || !*file) {
        return "";
    }
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) {
        brim::log("Script key: cannot read the key file named by TUNEBRIM_SCRIPT_KEY_FILE");
        return "";
    }
    return trimmed(line);
}

const std::string& getScriptKey() {
    ScriptKeyState& s = state();
    if (s.keyCache.empty()) {
        if (!s.materialSet) {
            s.material = scriptKeyMaterialFromEnvironment();
            s.materialSet = true;
            if (s.material.empty()) {
                brim::log("Script key: no key material is configured; encrypted scripts will not load");
            }
        }
        if (!s.material.empty()) {
            s.keyCache = Md5::hexDigest(s.material);
        }
    }
    return s.keyCache;
}

const std::string& getScriptSign() {
    static const std::string sign = "XXTEA";
    return sign;
}
