/*
 * Provides the fixture and small helpers with which tests read ".ccbi" documents from memory. A
 * document goes through writeCcbi to bytes, through dataOf into a Data object and then into a
 * CCBReader. The reader is made on first use and kept until newReader() replaces it, so several
 * reads in one test share it.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../support/CcbiWriter.h"
#include "../../support/LogCapture.h"
#include "editors/brimbuilder/CCBReader.h"
#include "editors/brimbuilder/CCBTypes.h"
#include "editors/brimbuilder/NodeLoaderLibrary.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace testing {

inline std::shared_ptr<Data> dataOf(const std::string& bytes)
{
    auto data = std::make_shared<Data>();
    data->copy(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size()));
    return data;
}

// Appends byte by byte, so zeros are kept: {0, 255} gives a string of length 2.
inline std::string hexBytes(std::vector<int> bytes)
{
    std::string text;
    for (int byte : bytes) text.push_back(char(byte));
    return text;
}

inline bool logged(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

constexpr int kType(CCBPropertyType type) { return int(type); }

// A reader on a library of its own (the defaults and whatever a test adds)
// over documents written with CcbiWriter; everything it makes dies with the
// test's pool.
class CcbiReaderTest : public ::testing::Test {
protected:
    // With a reference of its own the library outlasts a pool.clear() inside a test.
    CcbiReaderTest() : library(NodeLoaderLibrary::createWithDefaultLoaders()) { library->retain(); }
    ~CcbiReaderTest() override
    {
        if (reader) reader->release();
        library->release();
    }

    CCBReader* newReader()
    {
        if (reader) reader->release();
        reader = new CCBReader(library);
        return reader;
    }

    Node* read(const std::string& bytes, Ref* owner = nullptr, Size parentSize = Size(100, 100))
    {
        if (!reader) newReader();
        return reader->readNodeGraphFromData(dataOf(bytes), owner, parentSize);
    }
    Node* read(const brimtest::CcbiDocument& document, Ref* owner = nullptr, Size parentSize = Size(100, 100))
    {
        return read(brimtest::writeCcbi(document), owner, parentSize);
    }
    Node* readRoot(const brimtest::CcbiNode& root, Size parentSize = Size(100, 100))
    {
        brimtest::CcbiDocument document;
        document.root = root;
        return read(document, nullptr, parentSize);
    }

    // Declared first, so it exists before the library is made and is destroyed last, after the
    // destructor body has released reader and library.
    AutoreleasePool pool;
    LogCapture logs;
    NodeLoaderLibrary* library;
    CCBReader* reader = nullptr;
};

}  // namespace testing
}  // namespace brim
