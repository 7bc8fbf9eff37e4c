#include "foundation/ObjectFactory.h"

namespace brim {

namespace {

// A plain pointer, zero before any constructor runs: registration records in
// other translation units may reach getInstance during static initialisation.
ObjectFactory* s_sharedFactory = nullptr;

}  // namespace

ObjectFactory::TypeInfo::TypeInfo(const std::string& className, Instance createFunction)
    : _className(className), _createFunction(createFunction)
{
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory* ObjectFactory::getInstance()
{
    if (!s_sharedFactory) {
        s_sharedFactory = new ObjectFactory();
    }
    return s_sharedFactory;
}

void ObjectFactory::destroyInstance()
{
    delete s_sharedFactory;
    s_sharedFactory = nullptr;
}

void ObjectFactory::registerType(const TypeInfo& info)
{
    _typeMap.emplace(info._className, info);
}

Ref* ObjectFactory::createObject(const std::string& className)
{
    // operator[] keeps an empty record for an unknown name: see the header.
    const Instance create = _typeMap[className]._createFunction;
    return create ? create() : nullptr;
}

}  // namespace brim
