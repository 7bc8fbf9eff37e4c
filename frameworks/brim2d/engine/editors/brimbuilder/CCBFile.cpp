/*
 * Makes autoreleased placeholder nodes, or null when init fails, and releases the embedded root on
 * destruction.
 */
#include "editors/brimbuilder/CCBFile.h"

namespace brim {

CCBFile* CCBFile::create()
{
    auto* file = new CCBFile();
    if (!file->init()) {
        delete file;
        return nullptr;
    }
    file->autorelease();
    return file;
}

CCBFile::~CCBFile() { setCCBFileNode(nullptr); }

}  // namespace brim
