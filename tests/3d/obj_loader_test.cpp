// The OBJ and MTL readers: faces and their vertex references, the shared
// vertex pool, groups and materials, and files that are broken.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3d/ObjLoader.h"

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"

namespace {

using brim::ObjLoader;
using brim::ObjMaterial;
using brim::ObjShapes;

const std::string kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// Parses text without a file. A caller that passes no error pointer also checks that the parse
// reports nothing; one that expects a failure must pass the pointer and look at the message
// itself.
ObjShapes parsed(const std::string& text, std::string* error = nullptr) {
    ObjShapes shapes;
    const std::string result = ObjLoader::parseObj(&shapes, text, "test.obj", "");
    if (error) {
        *error = result;
    } else {
        EXPECT_EQ(result, "");
    }
    return shapes;
}

std::vector<uint16_t> indicesOf(const ObjShapes& shapes) {
    return shapes.shapes.empty() ? std::vector<uint16_t>() : shapes.shapes.front().indices;
}

TEST(ObjLoader, FacesBecomeFansOverThePool) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint16_t> indices;
        std::vector<float> positions;
    };
    // Pool vertices are numbered by first use, not by their place in the file. A quad becomes the
    // fan 0 1 2, 0 2 3. With four vertices read, -3 means vertex 2, so (1, 0, 0) is pool vertex 0
    // and the unused vertex 1 is not in the pool. Two references make no triangle and leave the
    // pool empty.
    const Case cases[] = {
        {"quad", kSquare + "f 1 2 3 4\n", {0, 1, 2, 0, 2, 3}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
        {"negative", kSquare + "f -3 -2 -1\n", {0, 1, 2}, {1, 0, 0, 1, 1, 0, 0, 1, 0}},
        {"carriage returns and tabs", "v 0 0 0\r\nv\t1 0 0\r\nv 1 1 0\r\nf\t1 2\t3\r\n", {0, 1, 2},
         {0, 0, 0, 1, 0, 0, 1, 1, 0}},
        {"too few references", kSquare + "f 1 2\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjShapes shapes = parsed(c.text);
        EXPECT_EQ(indicesOf(shapes), c.indices);
        EXPECT_EQ(shapes.positions, c.positions);
    }
}

TEST(ObjLoader, ReferenceFormsFillTheirAttributes) {
    const std::string lists = kSquare + "vt 0.5 0.25\nvn 0 0 1\nvn 0 1 0\n";
    // References start at 1, so normal 2 is (0, 1, 0) and comes first in the pool. The empty
    // middle part adds no texcoords.
    ObjShapes shapes = parsed(lists + "f 1//2 2//2 3//1\n");
    EXPECT_EQ(shapes.normals, (std::vector<float>{0, 1, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(shapes.texcoords.empty());

    shapes = parsed(lists + "f 1/1 2/1 3/1/1\n");
    EXPECT_EQ(shapes.texcoords.size(), 6u);
    EXPECT_EQ(shapes.normals.size(), 3u);  // mixed faces leave normals short
}

TEST(ObjLoader, ThePoolIsSharedAcrossGroups) {
    const std::string lists = kSquare + "vt 0 0\nvn 0 0 1\nvn 1 0 0\n";
    ObjShapes shapes = parsed(lists + "g a\nf 1/1/1 2/1/1 3/1/1\ng b\nf 1/1/1 3/1/1 4/1/1\n");
    ASSERT_EQ(shapes.shapes.size(), 2u);
    EXPECT_EQ(shapes.positions.size(), 4u * 3);
    // Group b uses the entries that group a made for vertices 1 and 3, and adds only vertex 4, as
    // pool index 3.
    EXPECT_EQ(shapes.shapes[1].indices, (std::vector<uint16_t>{0, 2, 3}));

    shapes = parsed(lists + "f 1/1/1 2/1/1 3/1/1\nf 1/1/2 2/1/1 3/1/1\n");
    EXPECT_EQ(shapes.positions.size(), 4u * 3);  // position 1 with two normals: two pool vertices
    EXPECT_EQ(indicesOf(shapes), (std::vector<uint16_t>{0, 1, 2, 3, 1, 2}));
}

TEST(ObjLoader, GroupAndObjectLinesNameTheShapes) {
    const std::string face = "f 1 2 3\n";
    // The first g closes a group without faces, which makes no shape, so there are four names for
    // four faces. A bare g gives an empty name, also with a carriage return after it, and of
    // several names the first counts.
    const ObjShapes shapes = parsed(kSquare + "g\n" + face + "g a b\n" + face + "o thing\n" + face + "g\r\n" + face);
    std::vector<std::string> names;
    for (const auto& shape : shapes.shapes) names.push_back(shape.name);
    EXPECT_EQ(names, (std::vector<std::string>{"", "a", "thing", ""}));
}

TEST(ObjLoader, FacesNamingVerticesNotReadAreDropped) {
    brim::testing::LogCapture logs;
    // Only four vertices and no texcoords or normals are read, so 5, 1/9 and 1//1 name nothing.
    // Two of the seven faces give triangles, and the other five log one line each.
    const std::string faces = "f 1 2 3\nf 1 2 5\nf 0 1 2\nf 1/9 2 3\nf 1//1 2 3\nf -5 1 2\nf x y z\n";
    const ObjShapes shapes = parsed(kSquare + faces);
    EXPECT_EQ(indicesOf(shapes), (std::vector<uint16_t>{0, 1, 2, 0, 0, 1}));
    EXPECT_EQ(logs.take().size(), 5u);
    EXPECT_TRUE(parsed("f 1 2 3\n").shapes.empty());
}

TEST(ObjLoader, TooManyPoolVerticesFailTheLoad) {
    std::string text;
    // Indices are uint16_t, so 65536 pool vertices are the most they can number. The two spare
    // positions let the test go past that.
    const int vertices = int(ObjLoader::kMaxPoolVertices) + 2;
    for (int i = 0; i < vertices; ++i) text += "v " + std::to_string(i) + " 0 0\n";
    std::string atLimit = text, overLimit = text;
    for (int i = 1; i + 2 <= int(ObjLoader::kMaxPoolVertices); i += 3) {
        atLimit += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
    }
    atLimit += "f 65536 65535 65534\n";
    // The substr call keeps just the faces of atLimit. The first face here uses vertex 65537 and
    // the rest cover 1 to 65536, one more than fits, so the whole load must fail and give no
    // shapes.
    overLimit += "f 65535 65536 65537\nf 1 2 3\n" + atLimit.substr(text.size());
    std::string error;
    EXPECT_EQ(parsed(atLimit, &error).positions.size(), ObjLoader::kMaxPoolVertices * 3);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(parsed(overLimit + "f 1 2 65538\n", &error).shapes.empty());
    EXPECT_NE(error.find("65536"), std::string::npos);
}

TEST(ObjLoader, LongLinesAreReadWhole) {
    std::string line = "v 1 2 3";
    line.append(9000, ' ');
    line += "\nv 4 5 6\nv 7 8 9\nf 1 2 3";
    line.append(9000, ' ');
    line += "\n";
    EXPECT_EQ(parsed(line).positions, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

class ObjFiles : public ::testing::Test {
protected:
    TempFolder folder;
    brim::testing::LogCapture logs;
};

TEST_F(ObjFiles, MaterialsAreReadFromTheLibraries) {
    folder.write("box.mtl",
                 "# materials\n"
                 "newmtl red\nKd 1 0 0\nTr 0.2\nillum 2\nNi 1.5\nmap_Kd red box.png\r\nrefl sphere.png\nlonely\n"
                 "newmtl blue\nKa 0 0 1\nd 0.5\nmap_Ka\tblue.png\n");
    std::map<std::string, ObjMaterial> materials;
    ASSERT_EQ(ObjLoader::loadMtl(&materials, "box.mtl", folder.path()), "");
    ASSERT_EQ(materials.count("red"), 1u);
    const ObjMaterial& red = materials["red"];
    // Tr is stored in dissolve as given, the same as d. A texture name runs to the end of the
    // line, so it may hold spaces, and the carriage return is cut off. Unknown keys go to
    // otherParameters, but lonely has no value and is not kept.
    EXPECT_FLOAT_EQ(red.dissolve, 0.2f);
    EXPECT_EQ(red.diffuse[0], 1.0f);
    EXPECT_EQ(red.illum, 2);
    EXPECT_FLOAT_EQ(red.ior, 1.5f);
    EXPECT_EQ(red.diffuseTexname, "red box.png");
    EXPECT_EQ(red.otherParameters, (std::map<std::string, std::string>{{"refl", "sphere.png"}}));
    EXPECT_EQ(materials["blue"].ambientTexname, "blue.png");
    EXPECT_FLOAT_EQ(materials["blue"].dissolve, 0.5f);
    EXPECT_EQ(ObjLoader::loadMtl(&materials, "none.mtl", folder.path()),
              "Cannot open file [" + folder.path() + "none.mtl]\n");
    // A library that cannot be opened also empties the map, so no materials of an earlier call
    // remain.
    EXPECT_TRUE(materials.empty());

    const std::string obj = folder.write("box.obj", kSquare +
                                                        "mtllib box.mtl\nusemtl blue\ng one\nusemtl red\nf 1 2 3\n"
                                                        "g two\nusemtl nothing\nf 1 3 4\n");
    ObjShapes shapes;
    ASSERT_EQ(ObjLoader::loadObj(&shapes, obj, folder.path()), "");
    ASSERT_EQ(shapes.shapes.size(), 2u);
    EXPECT_EQ(shapes.shapes[0].material.name, "red");  // the material current when the group closed
    // A name that no library defines gives the default material and does not leave red in force.
    EXPECT_EQ(shapes.shapes[1].material.name, "");
}

TEST_F(ObjFiles, AMissingLibraryKeepsTheFacesReadSoFar) {
    const std::string obj = folder.write("m.obj", kSquare + "f 1 2 3\nmtllib gone.mtl\nf 1 3 4\n");
    ObjShapes shapes;
    ASSERT_EQ(ObjLoader::loadObj(&shapes, obj, folder.path()), "");
    // Both faces are here, the one before the failed mtllib line and the one after it, so the
    // parse went on to the end.
    EXPECT_EQ(indicesOf(shapes), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    bool named = false;
    for (const std::string& line : logs.take()) named = named || line.find("gone.mtl") != std::string::npos;
    EXPECT_TRUE(named);

    EXPECT_EQ(ObjLoader::loadObj(&shapes, folder.path() + "absent.obj", ""),
              "Cannot open file [" + folder.path() + "absent.obj]\n");
}

}  // namespace
