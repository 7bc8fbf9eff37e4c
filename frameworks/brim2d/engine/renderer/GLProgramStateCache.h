#pragma once

#include <unordered_map>

namespace brim {

class GLProgram;
class GLProgramState;

// The shared program state of each program, one reference held per state.
// Not reference counted; the Director destroys it when it purges itself.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    ~GLProgramStateCache();

    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState();
    // Drops the states no one but the cache holds.
    void removeUnusedGLProgramState();

private:
    GLProgramStateCache() = default;

    std::unordered_map<GLProgram*, GLProgramState*> _states;
};

}  // namespace brim
