/*
 * Checks that the factory turns a registered class name into an object by calling the function
 * stored for that name. The registrations at namespace scope run before main, and the factory is
 * shared by the whole process, so names added in one test are still there for the next. The
 * factory passes on what the function returns, whether a shared instance or a new autoreleased
 * object.
 */
#include <gtest/gtest.h>

#include "foundation/AutoreleasePool.h"
#include "foundation/ObjectFactory.h"
#include "foundation/Ref.h"

using brim::ObjectFactory;
using brim::Ref;

namespace {

// Stand-ins for the widget readers (one shared instance each) and the
// widgets (a new autoreleased object per call).
class SharedReader : public Ref {
public:
    static Ref* getInstance()
    {
        // Made on the first call and never released, so the pointer stays the same and valid for
        // the whole run.
        static SharedReader* shared = new SharedReader();
        return shared;
    }
};

class FreshWidget : public Ref {
public:
    static Ref* createInstance() { return (new FreshWidget())->autorelease(); }
};

// This and SecondAudio are separate types so that a dynamic_cast can tell which of two functions
// registered under one name was called.
class FirstAudio : public Ref {
public:
    static Ref* createInstance() { return (new FirstAudio())->autorelease(); }
};

class SecondAudio : public Ref {
public:
    static Ref* createInstance() { return (new SecondAudio())->autorelease(); }
};

// Registered before main, as the real classes are.
const ObjectFactory::TypeInfo kReaderType("ButtonReader", &SharedReader::getInstance);
const ObjectFactory::TypeInfo kWidgetType("Button", &FreshWidget::createInstance);
const ObjectFactory::TypeInfo kAudioType("ComAudio", &FirstAudio::createInstance);

class ObjectFactoryTest : public ::testing::Test {
protected:
    // Drops the widgets a test created, so none is carried over into the next one.
    void TearDown() override { brim::PoolManager::getInstance()->getCurrentPool()->clear(); }

    ObjectFactory& factory = *ObjectFactory::getInstance();
};

TEST_F(ObjectFactoryTest, ReaderNamesGiveTheSharedInstanceAndWidgetNamesFreshAutoreleasedObjects)
{
    Ref* reader = factory.createObject("ButtonReader");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(factory.createObject("ButtonReader"), reader);

    Ref* first = factory.createObject("Button");
    Ref* second = factory.createObject("Button");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both objects are still held by the pool, so equal addresses could only mean the same object.
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<FreshWidget*>(first), nullptr);
    brim::AutoreleasePool* pool = brim::PoolManager::getInstance()->getCurrentPool();
    EXPECT_TRUE(pool->contains(first));
    EXPECT_TRUE(pool->contains(second));
    EXPECT_FALSE(pool->contains(reader));
}

TEST_F(ObjectFactoryTest, UnknownNamesAndOtherLetterCaseGiveNullOnEveryCall)
{
    for (const char* name : {"button", "BUTTON", "NoSuchClass", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(factory.createObject(name), nullptr);
        // The second lookup shows that a failed first one leaves nothing behind that would later
        // be returned.
        EXPECT_EQ(factory.createObject(name), nullptr);
    }
}

TEST_F(ObjectFactoryTest, FirstRegistrationOfANameWins)
{
    // Tries both ways of registering: a record filled in by hand and passed to registerType, and a
    // constructor that registers itself. Neither replaces the entry made before main.
    ObjectFactory::TypeInfo record;
    record._className = "ComAudio";
    record._createFunction = &SecondAudio::createInstance;
    factory.registerType(record);
    const ObjectFactory::TypeInfo selfRegistered("ComAudio", &SecondAudio::createInstance);

    EXPECT_NE(dynamic_cast<FirstAudio*>(factory.createObject("ComAudio")), nullptr);
}

TEST_F(ObjectFactoryTest, NameLookedUpBeforeItsRegistrationStaysUnknown)
{
    // This failed lookup is remembered under the name, so the registration that follows has no
    // effect.
    EXPECT_EQ(factory.createObject("LateWidget"), nullptr);
    const ObjectFactory::TypeInfo late("LateWidget", &FreshWidget::createInstance);

    EXPECT_EQ(factory.createObject("LateWidget"), nullptr);

    // A name that was not asked for earlier can still be registered this late, so the order of
    // lookup and registration is what matters.
    const ObjectFactory::TypeInfo fresh("EarlyWidget", &FreshWidget::createInstance);
    EXPECT_NE(factory.createObject("EarlyWidget"), nullptr);
}

}  // namespace
