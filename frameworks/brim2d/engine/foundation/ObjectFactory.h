#pragma once

#include <string>
#include <unordered_map>

namespace brim {

class Ref;

/**
 * Turns the class names that editor files store ("classname" members of
 * layouts, components, timeline nodes and triggers) into objects.
 *
 * Classes take part by owning one static `TypeInfo`: building the record
 * registers it, so every such class is known before main runs. The first
 * registration of a name wins. Main thread only: the registry has no lock.
 */
class ObjectFactory {
public:
    /** Makes, or hands out, an instance of one class. */
    using Instance = Ref* (*)();

    /** A class name with its create function; a plain value. */
    struct TypeInfo {
        TypeInfo() = default;
        /** Builds the record and registers it with the factory at once. */
        TypeInfo(const std::string& className, Instance createFunction);

        std::string _className;
        Instance _createFunction = nullptr;
    };

    /** The registry, made empty on first use (possibly during static initialisation). */
    static ObjectFactory* getInstance();
    /** Deletes the registry; a later getInstance starts an empty one. */
    static void destroyInstance();

    virtual ~ObjectFactory() = default;

    /** Keeps a copy of the record unless its name is already known. */
    void registerType(const TypeInfo& info);

    /**
     * The result of the create function registered under the exact
     * (case-sensitive) name, or null. A name asked for before it was
     * registered stays bound to no function: later registrations of it
     * are ignored, so readers that met an unknown class once keep seeing
     * it as unknown.
     */
    Ref* createObject(const std::string& className);

private:
    ObjectFactory() = default;

    std::unordered_map<std::string, TypeInfo> _typeMap;
};

}  // namespace brim
