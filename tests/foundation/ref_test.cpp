/*
 * Checks how reference-counted objects live and die, directly through retain and release and
 * through the stack of autorelease pools. Objects log their id in their destructor, so the tests
 * can see both that an object died and in which order. Autoreleasing hands one reference to the
 * current pool, which gives it up when it is cleared or destroyed. The last tests cover what a
 * dying object tells the script engine. The managers are process-wide and are torn down after each
 * test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fake_script_engine.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/Ref.h"
#include "foundation/ScriptSupport.h"

using namespace brim;
using brim::testing::FakeScriptEngine;

namespace {

/** Appends its id to a log when it dies and runs an optional hook first. */
class Tracked : public Ref {
public:
    explicit Tracked(std::vector<unsigned>* deaths = nullptr) : _deaths(deaths) {}
    ~Tracked() override {
        // The destructor of the base class has not run yet at this point, so the hook may still
        // use the object and _ID is still readable.
        if (onDeath) onDeath();
        if (_deaths) _deaths->push_back(_ID);
    }
    std::function<void()> onDeath;

private:
    std::vector<unsigned>* _deaths;
};

class RefTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The engine goes first, so objects that die with the pools no longer find one to notify.
        // The death log is a member of the fixture and outlives this call, so those objects can
        // still write to it.
        ScriptEngineManager::destroyInstance();
        PoolManager::destroyInstance();
    }
    std::vector<unsigned> deaths;
};

TEST_F(RefTest, NewObjectHasCountOneAndFreshIds) {
    auto* a = new Tracked();
    auto* b = new Tracked();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(a->_luaID, 0);
    EXPECT_EQ(a->_scriptObject, nullptr);
    // The ids are consecutive only because no other counted object is made between the two.
    EXPECT_EQ(b->_ID, a->_ID + 1);
    a->release();
    b->release();
}

// The count goes 1, 2, 1, 0, and only the last step deletes.
TEST_F(RefTest, ReleaseDeletesAtZeroOnly) {
    auto* obj = new Tracked(&deaths);
    obj->retain();
    EXPECT_EQ(obj->getReferenceCount(), 2u);
    obj->release();
    EXPECT_TRUE(deaths.empty());
    obj->release();
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(RefTest, CopyIsANewObject) {
    Tracked original;
    original.retain();
    // The copy starts with its own count of 1 although the original stands at 2, since nobody
    // holds a reference to the copy yet.
    Tracked copy(original);
    EXPECT_EQ(copy.getReferenceCount(), 1u);
    EXPECT_NE(copy._ID, original._ID);
}

TEST_F(RefTest, FirstPoolIsNamedAndCurrent) {
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->getName(), "brim autorelease pool");
}

TEST_F(RefTest, ClearReleasesAutoreleasedObjectsAndKeepsRetainedOnes) {
    auto* dropped = new Tracked(&deaths);
    auto* kept = new Tracked(&deaths);
    // The id is saved now because the object is gone once the pool has been cleared.
    unsigned droppedId = dropped->_ID;
    EXPECT_EQ(dropped->autorelease(), dropped);
    kept->autorelease();
    // The count is now 2: one reference belongs to the pool and one to the test. Clearing takes
    // only the first.
    kept->retain();
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(kept));

    PoolManager::getInstance()->getCurrentPool()->clear();

    EXPECT_EQ(deaths, std::vector<unsigned>{droppedId});
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(kept));
    kept->release();
    EXPECT_EQ(deaths.size(), 2u);
}

TEST_F(RefTest, ClearReleasesInOrderAndOncePerListing) {
    auto* first = new Tracked(&deaths);
    auto* twice = new Tracked(&deaths);
    unsigned firstId = first->_ID, twiceId = twice->_ID;
    // With two references and two pool entries, each entry has one reference to give back. Without
    // this retain the second entry would release a deleted object.
    twice->retain();
    twice->autorelease();
    first->autorelease();
    twice->autorelease();

    PoolManager::getInstance()->getCurrentPool()->clear();

    // twice is listed first but survives its first release; first dies next.
    EXPECT_EQ(deaths, (std::vector<unsigned>{firstId, twiceId}));
}

TEST_F(RefTest, NestedPoolTakesOverAndPopsBack) {
    AutoreleasePool* outer = PoolManager::getInstance()->getCurrentPool();
    auto* outerObj = new Tracked(&deaths);
    outerObj->autorelease();
    {
        // Constructing a pool makes it the current one, and leaving the scope removes it again and
        // releases its contents. Looking through the manager searches the outer pools too, not
        // only the current one.
        AutoreleasePool inner("inner");
        EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), &inner);
        auto* innerObj = new Tracked(&deaths);
        innerObj->autorelease();
        EXPECT_TRUE(inner.contains(innerObj));
        EXPECT_FALSE(outer->contains(innerObj));
        EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(outerObj));
    }
    EXPECT_EQ(deaths.size(), 1u);  // the inner object died with its pool
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), outer);
    EXPECT_TRUE(outer->contains(outerObj));
}

TEST_F(RefTest, AutoreleaseDuringClearKeepsPoolIntact) {
    auto* late = new Tracked(&deaths);
    auto* trigger = new Tracked(&deaths);
    // The destructor of trigger adds to the pool while the pool is still working through its list.
    // The new entry must neither disturb that pass nor be released by it.
    trigger->onDeath = [late] { late->autorelease(); };
    trigger->autorelease();

    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    pool->clear();
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_TRUE(pool->contains(late));  // waits for the next clear
    pool->clear();
    EXPECT_EQ(deaths.size(), 2u);
}

TEST_F(RefTest, DestroyingPoolManagerReleasesEveryPoolTopDown) {
    auto* inFirst = new Tracked(&deaths);
    inFirst->autorelease();
    unsigned firstId = inFirst->_ID;
    auto* inSecond = new Tracked(&deaths);
    // The constructor registers the pool with the manager, so the pointer need not be kept.
    new AutoreleasePool("second");  // owned by the manager from here on
    inSecond->autorelease();
    unsigned secondId = inSecond->_ID;

    PoolManager::destroyInstance();
    // The newest pool is emptied first, so the object added last dies first.
    EXPECT_EQ(deaths, (std::vector<unsigned>{secondId, firstId}));

    // A later autorelease starts over with a fresh first pool.
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool()->getName(), "brim autorelease pool");
}

TEST_F(RefTest, DeathTellsScriptEngineOnlyWhenTheScriptSideKnowsTheObject) {
    struct Case {
        const char* name;
        int scriptType;
        int luaId;
        // A Lua engine is told only about objects with a nonzero _luaID. The JavaScript type is
        // told even when that id is 0, and an engine of no type is not told for an object without
        // one.
        bool expectRemoval;
    };
    const Case cases[] = {
        {"lua engine, object never seen by Lua", kScriptTypeLua, 0, false},
        {"lua engine, object pushed to Lua", kScriptTypeLua, 7, true},
        {"engine that tracks every object", kScriptTypeJavascript, 0, true},
        {"engine of no type", kScriptTypeNone, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* engine = new FakeScriptEngine(c.scriptType);
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        auto* obj = new Tracked();
        obj->_luaID = c.luaId;
        // The address is kept for comparison only; the object no longer exists when it is used.
        Ref* address = obj;
        obj->release();
        EXPECT_EQ(engine->removedObjects, c.expectRemoval ? std::vector<Ref*>{address} : std::vector<Ref*>{});
        // Removing the engine deletes it, so its record has to be read before this line.
        ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
    }
}

TEST_F(RefTest, ObjectWithLuaIdDiesQuietlyWithoutEngine) {
    auto* obj = new Tracked(&deaths);
    // A nonzero id would call for a notification, so this covers the path where no engine is there
    // to receive it.
    obj->_luaID = obj->_ID;
    obj->release();
    EXPECT_EQ(deaths.size(), 1u);
}

}  // namespace
