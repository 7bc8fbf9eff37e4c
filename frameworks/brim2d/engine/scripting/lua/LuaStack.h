#pragma once

#include "foundation/Ref.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace brim {

/**
 * Owns the program's one Lua 5.1 state: opens it with the standard
 * libraries and the binding modules, finds scripts through the engine's
 * search paths, and loads plain, compiled and signed (XXTEA-encrypted,
 * optionally compressed) chunks.
 */
class LuaStack : public Ref {
public:
    /** A stack with an initialised state, autoreleased. */
    static LuaStack* create();
    /** A stack around an existing state, uninitialised, autoreleased. */
    static LuaStack* attach(lua_State* L);

    ~LuaStack() override;

    /** Opens the state; always true. */
    bool init();
    lua_State* getLuaState() const { return _state; }

    /** Appends "<path>/?.lua" to package.path. */
    virtual void addSearchPath(const char* path);
    /** Puts the loader right after the preload searcher. */
    virtual void addLuaLoader(lua_CFunction loader);
    /** Forgets a loaded module and requires it again; 1 for a null or empty name. */
    virtual int reload(const char* moduleName);

    virtual void removeScriptObjectByObject(Ref* object);
    virtual void removeScriptHandler(int handler);
    /** A new handler id for the handler's function, -1 when it has none. */
    virtual int reallocateScriptHandler(int handler);

    /** Compiles and runs the text; the integer result of the code, 0 on any failure. */
    virtual int executeString(const char* code);
    /** Requires the file; a file already required is not run again. */
    virtual int executeScriptFile(const char* file);

    virtual void clean();
    /** Pushes the object as a userdata of its most derived registered class. */
    virtual void pushObject(Ref* object, const char* typeName);
    /** False (nothing pushed) when no function is stored under the id. */
    virtual bool pushFunctionByHandler(int handler);
    /** Calls the function below the top numArgs values as a protected call under
     *  "__G__TRACKBACK__"; the result reduced to an integer, 0 on failure. */
    virtual int executeFunction(int numArgs);

    /** Signed chunks start with the sign and are decrypted with the key. A null
     *  or empty key or sign turns decryption off. Neither is ever logged. */
    virtual void setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign,
                                    int signLength);
    /** Frees the key and sign; leaves decryption switched as it was. */
    virtual void cleanupXXTEAKeyAndSign();

    /** luaL_loadbuffer's status; the chunk or the error message is on top of L.
     *  A signed chunk that does not decrypt is an error naming the chunk. */
    int luaLoadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName);

    /** The stack that owns the state, found through the state's registry. */
    static LuaStack* fromState(lua_State* L);

    /** Native calls into Lua in progress. */
    int getCallFromLuaDepth() const { return _callFromLuaDepth; }

protected:
    LuaStack();

private:
    int loadSignedChunk(lua_State* L, const char* chunk, int chunkSize, const char* chunkName);

    lua_State* _state = nullptr;
    int _callFromLuaDepth = 0;
    bool _xxteaEnabled = false;
    char* _xxteaKey = nullptr;
    int _xxteaKeyLength = 0;
    char* _xxteaSign = nullptr;
    int _xxteaSignLength = 0;
};

/** The package loader installed by init: finds "<prefix><name>.luac", then
 *  ".lua", for each package.path prefix through FileUtils. */
int fileUtilsLuaLoader(lua_State* L);
/** The global "print": takes anything, prints nothing. */
int luaPrint(lua_State* L);
/** Enters the LuaSocket openers "socket.core" and "mime.core" into package.preload. */
void preloadLuaExtensions(lua_State* L);

}  // namespace brim
