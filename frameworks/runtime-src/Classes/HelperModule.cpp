/*
 * Gives Lua scripts a global table "helper" of native functions. A call arrives with its arguments
 * on the Lua stack; the function pushes its results and returns how many there are, and failure
 * often shows as no result rather than as a Lua error. The update functions build on one folder
 * under the writable path, the cipher functions share one way of picking data and key, and the bit
 * functions first bring their operands down to signed 32 bits. The MAC address is kept between
 * calls.
 */
#include "HelperModule.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

#include "HostPlatform.h"
#include "Md5.h"
#include "ScriptKey.h"
#include "ScriptStart.h"
#include "foundation/Data.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/ZipUtils.h"
#include "scripting/lua/xxtea.h"

namespace {

// "选择文件", the dialog title the scripts' players know.
const char kOpenDialogTitle[] = "\xe9\x80\x89\xe6\x8b\xa9\xe6\x96\x87\xe4\xbb\xb6";
// Pairs of label and pattern, each ended by a zero byte; the length has to come from sizeof, as
// strlen would stop at the first zero.
const char kDefaultOpenFilter[] = "mp3\0*.mp3\0aac\0*.aac\0All\0*.*\0";
const char kMacAddressFallback[] = "udid-fixed-1234567890";

std::string s_macAddressCache;

std::string updateFolder() {
    return brim::FileUtils::getInstance()->getWritablePath() + "update/";
}

// Numbers pass too, since lua_isstring accepts them and lua_tolstring turns the stack slot into
// text. Other types, or no argument, give an empty string. The explicit length keeps zero bytes
// inside the text.
std::string optionalString(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    return text ? std::string(text, length) : std::string();
}

// A script sees true on success and no value on failure, which reads as nil in a condition.
int pushTrueOrNothing(lua_State* L, bool success) {
    if (!success) return 0;
    lua_pushboolean(L, 1);
    return 1;
}

int getUpdatePath(lua_State* L) {
    const std::string folder = updateFolder();
    lua_pushlstring(L, folder.data(), folder.size());
    return 1;
}

int createDirectory(lua_State* L) {
    // A missing argument raises a Lua error here, while the delete functions turn it into an empty
    // path.
    const std::string path = luaL_checkstring(L, 1);
    brim::FileUtils* files = brim::FileUtils::getInstance();
    const std::string fullPath = files->isAbsolutePath(path) ? path : files->getWritablePath() + path;
    if (!hostplatform::createFoldersAlong(fullPath)) {
        return 0;
    }
    lua_pushlstring(L, fullPath.data(), fullPath.size());
    return 1;
}

int deleteFile(lua_State* L) {
    return pushTrueOrNothing(L, hostplatform::deleteFile(optionalString(L, 1)));
}

int deleteDirectory(lua_State* L) {
    return pushTrueOrNothing(L, hostplatform::deleteTree(optionalString(L, 1)));
}

int setUpdatePath(lua_State* L) {
    const std::string folder = updateFolder();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    // Copied before the pop, as Lua may free the string once nothing refers to it.
    const std::string oldPath = optionalString(L, -1);
    lua_pop(L, 1);
    const std::string newPath = folder + "/?.lua;" + oldPath;
    lua_pushlstring(L, newPath.data(), newPath.size());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);

    brim::FileUtils* files = brim::FileUtils::getInstance();
    const std::vector<std::string>& searchPaths = files->getSearchPaths();
    // The update folder is added last so that it ends up in front of its "res" folder. Finding it
    // in front is taken as the sign of an earlier call, so a repeat does not add both again.
    if (searchPaths.empty() || searchPaths.front() != folder) {
        files->addSearchPath(folder + "res", true);
        files->addSearchPath(folder, true);
    }
    lua_pushlstring(L, folder.data(), folder.size());
    return 1;
}

int getFileData(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        return 0;
    }
    const brim::Data data = brim::FileUtils::getInstance()->getDataFromFile(lua_tostring(L, 1));
    // A file that yields no bytes gives an empty string, not nil; the length of 0 goes with the
    // null pointer.
    lua_pushlstring(L, reinterpret_cast<const char*>(data.getBytes()),
                    data.getBytes() ? static_cast<size_t>(data.getSize()) : 0);
    return 1;
}

// data points into the Lua string at stack index 1 and lasts only while that argument stays on the
// stack; key is a copy.
struct CipherArguments {
    const unsigned char* data = nullptr;
    uint32_t length = 0;
    std::string key;
};

// The data (a string) and the key: the second argument when it is a
// non-empty string, else the script key. False when either is missing.
bool readCipherArguments(lua_State* L, CipherArguments* out) {
    // The exact type is checked, so a number is refused here although optionalString would take
    // it.
    if (lua_type(L, 1) != LUA_TSTRING) {
        return false;
    }
    size_t length = 0;
    out->data = reinterpret_cast<const unsigned char*>(lua_tolstring(L, 1, &length));
    out->length = static_cast<uint32_t>(length);
    if (lua_type(L, 2) == LUA_TSTRING && lua_objlen(L, 2) > 0) {
        out->key = optionalString(L, 2);
        return true;
    }
    out->key = getScriptKey();
    if (out->key.empty()) {
        brim::log("helper: no key given and no script key configured");
        return false;
    }
    return true;
}

const unsigned char* keyBytes(const CipherArguments& arguments) {
    return reinterpret_cast<const unsigned char*>(arguments.key.data());
}

// Lua copies the bytes, so the buffer can go at once. It must come from malloc or its relatives,
// because it is released with free.
void pushAndFree(lua_State* L, unsigned char* bytes, size_t length) {
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes), length);
    std::free(bytes);
}

int xxteaEncrypt(lua_State* L) {
    CipherArguments in;
    if (!readCipherArguments(L, &in)) {
        return 0;
    }
    uint32_t outLength = 0;
    unsigned char* out = brim::xxteaEncryptBuffer(in.data, in.length, keyBytes(in),
                                                  static_cast<uint32_t>(in.key.size()), &outLength);
    if (!out) {
        return 0;
    }
    pushAndFree(L, out, outLength);
    return 1;
}

int xxteaDecrypt(lua_State* L) {
    CipherArguments in;
    if (!readCipherArguments(L, &in)) {
        return 0;
    }
    uint32_t plainLength = 0;
    unsigned char* plain = brim::xxteaDecryptBuffer(in.data, in.length, keyBytes(in),
                                                    static_cast<uint32_t>(in.key.size()), &plainLength);
    // Failed decryption gives an empty string, whereas xxteaEncrypt gives no value when it fails.
    // Missing data or a missing key gives no value in both.
    if (!plain) {
        lua_pushliteral(L, "");
        return 1;
    }
    unsigned char* inflated = nullptr;
    // The plain bytes may or may not be compressed, so inflating is simply tried: a positive
    // length returns the inflated form, anything else the decrypted bytes as they are.
    const ssize_t inflatedLength = brim::ZipUtils::inflateMemory(plain, plainLength, &inflated);
    if (inflatedLength > 0) {
        std::free(plain);
        pushAndFree(L, inflated, static_cast<size_t>(inflatedLength));
    } else {
        pushAndFree(L, plain, plainLength);
    }
    return 1;
}

int xxteaSign(lua_State* L) {
    const std::string& sign = getScriptSign();
    lua_pushlstring(L, sign.data(), sign.size());
    return 1;
}

int genMD5(lua_State* L) {
    // No argument counts as empty text and gives the digest of zero bytes; a number is digested as
    // its text.
    const std::string digest = Md5::hexDigest(optionalString(L, 1));
    lua_pushlstring(L, digest.data(), digest.size());
    return 1;
}

int resetGame(lua_State* /*L*/) {
    requestScriptRestart();
    return 0;
}

// The table must be on top of the stack: pushing the value moves it to -2, and lua_setfield pops
// the value again.
void setIntegerField(lua_State* L, const char* name, int value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}

int getRelativeTime(lua_State* L) {
    if (lua_gettop(L) != 2) {
        lua_pushnil(L);
        return 1;
    }
    // The count is unsigned 32-bit seconds, as the scripts' servers send them.
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    // Adds the first argument to the clock and takes the second away, modulo 2^32: a clock of 1000
    // with 500 and 300 gives 1200.
    const uint32_t seconds = now + static_cast<uint32_t>(lua_tointeger(L, 1)) -
                             static_cast<uint32_t>(lua_tointeger(L, 2));
    const std::tm local = hostplatform::localTime(static_cast<std::time_t>(seconds));
    lua_createtable(L, 0, 8);
    setIntegerField(L, "day", local.tm_mday);
    setIntegerField(L, "hour", local.tm_hour);
    setIntegerField(L, "min", local.tm_min);
    // C counts months from 0 and years from 1900, so both are adjusted. wday and yday stay as in
    // C, with Sunday and 1 January as 0, while Lua's os.date starts both at 1.
    setIntegerField(L, "month", local.tm_mon + 1);
    setIntegerField(L, "sec", local.tm_sec);
    setIntegerField(L, "wday", local.tm_wday);
    setIntegerField(L, "yday", local.tm_yday);
    setIntegerField(L, "year", local.tm_year + 1900);
    return 1;
}

int32_t toInt32(lua_State* L, int index) {
    // Keeps the low 32 bits, so 4294967295 becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(lua_tointeger(L, index)));
}

int pushInt32(lua_State* L, int32_t value) {
    lua_pushinteger(L, value);
    return 1;
}

// Results come back signed: bor(2147483648, 0) gives -2147483648, and bnot(0) gives -1.
int band(lua_State* L) { return pushInt32(L, toInt32(L, 1) & toInt32(L, 2)); }
int bor(lua_State* L) { return pushInt32(L, toInt32(L, 1) | toInt32(L, 2)); }
int bxor(lua_State* L) { return pushInt32(L, toInt32(L, 1) ^ toInt32(L, 2)); }
int bnot(lua_State* L) { return pushInt32(L, ~toInt32(L, 1)); }

int lshift(lua_State* L) {
    // Shifted as unsigned, since moving bits into the sign of a signed value is undefined in older
    // C++. The count is taken modulo 32: 33 shifts by 1.
    const uint32_t value = static_cast<uint32_t>(toInt32(L, 1));
    return pushInt32(L, static_cast<int32_t>(value << (toInt32(L, 2) & 31)));
}

// rshift(-8, 1) gives -4, and a count of 32 leaves the value as it is.
int rshift(lua_State* L) {
    // Arithmetic: the sign bit is copied in.
    return pushInt32(L, toInt32(L, 1) >> (toInt32(L, 2) & 31));
}

// Casting a double that the target type cannot hold is undefined, so the range is split. NaN,
// infinities, values from 2^64 up and values below -2^63 give 0.
uint64_t toUnsigned64(lua_Number value) {
    constexpr lua_Number kTwo63 = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= 2 * kTwo63) {
        return 0;
    }
    if (value >= kTwo63) {
        // Too large for int64_t: 2^63 is taken off, the rest converted and the top bit set again.
        return static_cast<uint64_t>(value - kTwo63) | (uint64_t{1} << 63);
    }
    if (value < -kTwo63) {
        return 0;
    }
    // Going through int64_t lets negatives wrap, so -1 becomes 2^64 - 1.
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

int makeI64(lua_State* L) {
    const uint64_t high = toUnsigned64(lua_tonumber(L, 1));
    const uint64_t low = toUnsigned64(lua_tonumber(L, 2));
    // low is merged in whole, so it has to lie in 0 to 4294967295 to keep clear of the high half.
    // 1 and 2 give 4294967298. As a double the result is exact up to 2^53; above that, low bits
    // may be rounded off.
    lua_pushnumber(L, static_cast<lua_Number>((high << 32) | low));
    return 1;
}

std::string currentFolder() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The multi-selection form of the Windows dialog: the folder, then each
// name, each ended by a zero byte, and one more zero byte; a single choice
// is its full path.
std::string multiSelectionText(const std::vector<std::string>& paths) {
    // paths must hold at least one entry; getOpenFileName returns before this when nothing was
    // chosen.
    if (paths.size() == 1) {
        return paths.front() + '\0' + '\0';
    }
    const std::string& first = paths.front();
    const size_t slash = first.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash);
    std::string text = folder + '\0';
    for (const std::string& path : paths) {
        // The slash is checked too, so /music/a.mp3 does not count as being in /mus. A path
        // outside the first one's folder is written in full. /m/a.mp3 and /m/b.mp3 give /m, a.mp3
        // and b.mp3, each with its zero, then the last zero.
        const bool inFolder = path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/';
        text += (inFolder ? path.substr(folder.size() + 1) : path) + '\0';
    }
    return text + '\0';
}

int getOpenFileName(lua_State* L) {
    hostplatform::OpenFileRequest request;
    request.multiple = lua_toboolean(L, 1) != 0;
    request.title = kOpenDialogTitle;
    request.initialFolder = currentFolder();
    const std::string filter = lua_type(L, 2) == LUA_TSTRING
                                   ? optionalString(L, 2)
                                   : std::string(kDefaultOpenFilter, sizeof kDefaultOpenFilter - 1);
    request.filters = hostplatform::parseFileFilter(filter);
    const std::vector<std::string> paths = hostplatform::chooseFilesToOpen(request);
    if (paths.empty()) {
        return 0;
    }
    // The single-choice dialog gives the bare path, without the zero bytes of the other form.
    const std::string result = request.multiple ? multiSelectionText(paths) : paths.front();
    lua_pushlstring(L, result.data(), result.size());
    return 1;
}

int getMacAddress(lua_State* L) {
    if (s_macAddressCache.empty()) {
        s_macAddressCache = hostplatform::machineEthernetAddress();
        // The fallback is cached like a real address, so the host is asked once per run and
        // scripts keep getting the same answer.
        if (s_macAddressCache.empty()) {
            s_macAddressCache = kMacAddressFallback;
        }
    }
    lua_pushlstring(L, s_macAddressCache.data(), s_macAddressCache.size());
    return 1;
}

const luaL_Reg kFunctions[] = {
    {"getUpdatePath", getUpdatePath},
    {"createDirectory", createDirectory},
    {"deleteFile", deleteFile},
    {"deleteDirectory", deleteDirectory},
    {"setUpdatePath", setUpdatePath},
    {"getFileData", getFileData},
    {"xxtea_encrypt", xxteaEncrypt},
    {"xxtea_decrypt", xxteaDecrypt},
    {"xxtea_sign", xxteaSign},
    {"genMD5", genMD5},
    {"resetGame", resetGame},
    {"getRelativeTime", getRelativeTime},
    {"band", band},
    {"bor", bor},
    {"lshift", lshift},
    {"rshift", rshift},
    {"bnot", bnot},
    {"bxor", bxor},
    {"makeI64", makeI64},
    {"getOpenFileName", getOpenFileName},
    {"getMacAddress", getMacAddress},
    {nullptr, nullptr},
};

}  // namespace

int openHelperModule(lua_State* L) {
    // luaL_openlib leaves the table on the stack; returning 0 tells Lua that it is not a result of
    // the call.
    luaL_openlib(L, "helper", kFunctions, 0);
    return 0;
}
