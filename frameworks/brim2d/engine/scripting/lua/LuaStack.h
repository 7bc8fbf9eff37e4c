#pragma once

#include <functional>

#include "foundation/Ref.h"
#include "scripting/lua/LuaValue.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace brim {

class __Array;

/**
 * Owns the program's one Lua 5.1 state: opens it with the standard
 * libraries and the binding modules, finds scripts through the engine's
 * search paths, and loads plain, compiled and signed (XXTEA-encrypted,
 * optionally compressed) chunks.
 *
 * The push and execute operations are unprotected steps: they serve code
 * that already runs inside a protected call (a binding Lua called, or the
 * work of runProtected). Engine code that calls into Lua on its own time
 * goes through runProtected or callHandler.
 */
class LuaStack : public Ref {
public:
    /** A stack with an initialised state, autoreleased. */
    static LuaStack* create();
    /** A stack around an existing state, uninitialised, autoreleased. */
    static LuaStack* attach(lua_State* L);

    ~LuaStack() override;

    /** Opens the state; false when it could not (no memory), which is logged. */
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
    /** Requires the file; a file already required is not run again. A file
     *  that nothing would find is logged with the paths searched. */
    virtual int executeScriptFile(const char* file);
    /** Calls the global function without arguments; 0 when it is not a function. */
    virtual int executeGlobalFunction(const char* functionName);
    /** Empties the Lua stack. */
    virtual void clean();

    // Each push operation pushes exactly one value.
    virtual void pushInt(int value);
    virtual void pushFloat(float value);
    virtual void pushLong(long value);
    virtual void pushBoolean(bool value);
    virtual void pushString(const char* text, int length);
    /** Up to the first zero byte. */
    virtual void pushString(const char* text);
    virtual void pushNil();
    /** Pushes the object as a userdata of its most derived registered class. */
    virtual void pushObject(Ref* object, const char* typeName);
    virtual void pushLuaValue(const LuaValue& value);
    /** A new table, keys set in ascending order. */
    virtual void pushLuaValueDict(const LuaValueDict& dict);
    /** A new table with the elements at 1..n. */
    virtual void pushLuaValueArray(const LuaValueArray& array);

    /** False (nothing pushed) when no function is stored under the id. */
    virtual bool pushFunctionByHandler(int handler);
    /**
     * Reads the results of a call; called with the state and the result
     * count while the results are on top of the stack, and pops them.
     */
    using ResultReader = std::function<void(lua_State*, int)>;
    /**
     * Calls the handler's function with the top numArgs values and hands its
     * numResults results to the reader. 1 when the call succeeded; 0 when it
     * failed or the handler has no function, the stack then back at its
     * height before the arguments were pushed.
     */
    virtual int executeFunction(int handler, int numArgs, int numResults, const ResultReader& reader);
    /**
     * Calls the handler's function with the top numArgs values and appends
     * its numResults results to the array, the last result first (see
     * popResultsToArray). 1 when the call succeeded with results asked for;
     * 0 otherwise. The stack ends at its height before the arguments.
     */
    virtual int executeFunctionReturnArray(int handler, int numArgs, int numResults, __Array& results);
    /** Calls the function below the top numArgs values as a protected call under
     *  "__G__TRACKBACK__"; the result reduced to an integer, 0 on failure.
     *  Every call from native code reports a failure through the scripts'
     *  "__G__TRACKBACK__"; while they have none, the engine logs the error
     *  with its traceback as "[LUA ERROR] ...". */
    virtual int executeFunction(int numArgs);
    /** Calls the handler's function with the top numArgs values, which it
     *  pops: the stack ends at its height before they were pushed (what lies
     *  below may be a running coroutine's only reference). 0 when the handler
     *  has no function. */
    virtual int executeFunctionByHandler(int handler, int numArgs);

    /** Pushes the arguments of a call onto the state; how many it pushed. */
    using ArgumentWriter = std::function<int(lua_State*)>;
    /**
     * Runs work that pushes onto the state and calls into it, inside a
     * protected call: any push can run a collection step, whose finalizers
     * may raise errors, and can find no memory, and outside a protected call
     * either ends the program. Such an error ends only the work: it goes to
     * "__G__TRACKBACK__" as a call's error does (logged by the engine while
     * the scripts have none), and running out of memory is logged as
     * "not enough memory" naming where. The stack ends at the height it had.
     * The work's result; 0 when it did not finish.
     */
    int runProtected(const char* where, const std::function<int()>& work);
    /** executeFunctionByHandler with the arguments writeArguments pushes, the
     *  whole inside runProtected. */
    int callHandler(int handler, const ArgumentWriter& writeArguments, const char* where);

    /**
     * Inside a call from native code into Lua, raises the Lua error
     * "ASSERT FAILED ON LUA EXECUTE: <message>", which unwinds to that call;
     * outside one, false. The unwinding skips the native frames between the
     * protected call and here: callers must hold nothing that needs a
     * destructor.
     */
    virtual bool handleAssert(const char* message);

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

    /** Whether require would find the module: already loaded, preloaded, or
     *  a file that the engine's loader finds. */
    bool findsScript(const char* moduleName);

    /** Native calls into Lua in progress. */
    int getCallFromLuaDepth() const { return _callFromLuaDepth; }

protected:
    LuaStack();

private:
    struct MessageHandler {
        int index;    // absolute stack index
        bool engine;  // the engine's own, used while the scripts have none
    };
    /** Inserts the message handler below the function at functionIndex:
     *  "__G__TRACKBACK__" when it is a function, else the engine's. */
    MessageHandler insertMessageHandlerBelow(int functionIndex);
    /** Reports a failed protected call whose error value is on top; where
     *  names the call for a line about memory running out. */
    void reportFailedCall(int status, const MessageHandler& handler, const char* where);
    static int runWork(lua_State* L);
    void storeNatives();
    static int openState(lua_State* L);
    static int runWorkUnderHandler(lua_State* L);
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
