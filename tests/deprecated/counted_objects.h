#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../foundation/counted_ref.h"
#include "foundation/AutoreleasePool.h"

namespace brim::testing {

/** Objects owned once by the fixture, so counts above 1 are the containers'
 *  references; deaths notes every object that dies, in order. */
class CountedObjectsTest : public ::testing::Test {
protected:
    void TearDown() override {
        PoolManager::getInstance()->getCurrentPool()->clear();
        for (Counted* object : _objects) object->release();
    }

    Counted* make() {
        _objects.push_back(new Counted(&deaths));
        return _objects.back();
    }

    std::vector<Counted*> deaths;

private:
    std::vector<Counted*> _objects;
};

}  // namespace brim::testing
