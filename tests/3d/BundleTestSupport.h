#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3d/Bundle3D.h"
#include "platform/FileUtils.h"

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "BundleWriter.h"

namespace bundletest {

// A temp folder as the only search path, and a fresh loader for each test.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedSearchPaths = brim::FileUtils::getInstance()->getSearchPaths();
        brim::FileUtils::getInstance()->setSearchPaths({folder.path()});
    }
    void TearDown() override {
        brim::Bundle3D::destroyInstance();
        brim::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
    }

    static brim::Bundle3D* bundle() { return brim::Bundle3D::getInstance(); }

    // Whether some log line since the last call names the file.
    bool loggedAbout(const std::string& path) {
        for (const std::string& line : logs.take()) {
            if (line.find(path) != std::string::npos) return true;
        }
        return false;
    }

    TempFolder folder;
    brim::testing::LogCapture logs;

private:
    std::vector<std::string> _savedSearchPaths;
};

// A two-triangle square: positions and texture coordinates.
inline Model squareModel() {
    Model model;
    model.attribs = {{0, 3}, {2, 2}};
    model.vertices = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1};
    model.indices = {0, 1, 2, 0, 2, 3};
    model.texture = "square.png";
    return model;
}

}  // namespace bundletest
