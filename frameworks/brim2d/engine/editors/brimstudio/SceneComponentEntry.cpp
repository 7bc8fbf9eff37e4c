/*
 * Reads one component entry of a scene into a common form, whether it comes as a JSON object or as
 * nodes of a binary file. Both branches of read collect the same raw texts, and the shared end
 * checks them, picks the component name and resolves the paths.
 */
#include "editors/brimstudio/SceneComponentEntry.h"

#include <algorithm>
#include <cctype>

#include <rapidjson/document.h>

#include "editors/brimstudio/ComponentLoadData.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "platform/FileUtils.h"

namespace brim::brimstudio {

namespace {

std::string fullPathOf(const std::string& fileName)
{
    return FileUtils::getInstance()->fullPathForFilename(fileName);
}

}  // namespace

// Cuts at the last dot and keeps it: "hero.tar.png" gives ".PNG", and a name without a dot gives
// an empty string.
std::string upperCaseExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return std::string();
    std::string extension = fileName.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return extension;
}

const char* binaryMemberText(const ComponentLoadData& data, int index)
{
    if (!data.binaryMembers || !data.container) return nullptr;
    const StudioBinaryNode* member = studiobinary::childAt({data.binaryMembers, data.binaryMemberCount}, index);
    return member ? member->getValue(*data.container) : nullptr;
}

// Returns false when the entry lacks its class, its file data or a usable file. The names and
// paths are written only after the last check, but isJson and resourceType may already have
// changed by then.
bool SceneComponentEntry::read(const ComponentLoadData* data, FileDataAt fileDataAt, Needs needs)
{
    if (!data) return false;
    const char* className = nullptr;
    const char* name = nullptr;
    const char* path = nullptr;
    const char* plist = nullptr;
    if (data->json) {
        isJson = true;
        const JsonValueAccess* json = JsonValueAccess::getInstance();
        const rapidjson::Value& entry = *data->json;
        className = json->getStringValue(entry, "classname");
        name = json->getStringValue(entry, "name");
        const rapidjson::Value& fileData = json->getSubObject(entry, "fileData");
        if (!className || !json->hasValue(fileData)) return false;
        path = json->getStringValue(fileData, "path");
        plist = json->getStringValue(fileData, "plistFile");
        // A missing type becomes -1 here, while the binary branch leaves the field as it was.
        resourceType = json->getIntValue(fileData, "resourceType", -1);
    } else if (data->binaryMembers && data->container) {
        const StudioBinaryReader& reader = *data->container;
        const studiobinary::NodeChildren members{data->binaryMembers, data->binaryMemberCount};
        // Binary members are found by position, not by key: class at 1, name at 2, and the file
        // data where the caller says. Inside the file data, path, plist and type follow at 0, 1
        // and 2.
        const StudioBinaryNode* classNode = studiobinary::childAt(members, 1);
        const StudioBinaryNode* nameNode = studiobinary::childAt(members, 2);
        const StudioBinaryNode* fileData = studiobinary::childAt(members, int(fileDataAt));
        if (!classNode || !fileData) return false;
        className = classNode->getValue(reader);
        name = nameNode ? nameNode->getValue(reader) : nullptr;
        const studiobinary::NodeChildren files = studiobinary::childrenOf(reader, fileData);
        if (const StudioBinaryNode* pathNode = studiobinary::childAt(files, 0)) path = pathNode->getValue(reader);
        if (const StudioBinaryNode* plistNode = studiobinary::childAt(files, 1)) plist = plistNode->getValue(reader);
        if (const StudioBinaryNode* type = studiobinary::childAt(files, 2)) {
            resourceType = studiobinary::toInt(type->getValue(reader));
        }
    } else {
        return false;
    }
    hasPath = path != nullptr;
    // A plist counts only when the caller accepts one, so under other needs an entry with just a
    // plist is refused.
    hasPlist = needs == Needs::kPathOrPlist && plist != nullptr;
    if (!hasPath && !hasPlist) return false;

    this->className = className;
    // An empty name would be a name no lookup can tell from none.
    componentName = name && name[0] != '\0' ? name : className;
    if (hasPath) {
        this->path = path;
        // The path is kept both as written and resolved.
        fullPath = fullPathOf(path);
    }
    if (hasPlist) fullPlistPath = fullPathOf(plist);
    return true;
}

}  // namespace brim::brimstudio
