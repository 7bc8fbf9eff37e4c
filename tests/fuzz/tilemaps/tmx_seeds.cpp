// Writes the seeds of the TMX reader's target: maps as the tile map tests
// make them, with cells in each of the encodings (CSV, XML tiles, base64
// plain, zlib and gzip), tilesets, objects and properties.
#include <string>

#include "../../tilemaps/tmx_test_data.h"
#include "../SeedFolder.h"

using namespace brim::testing;

namespace {

// Builds six small TMX maps and hands them to writeSeeds, which receives one callback that writes
// them by name. Five maps share one tileset and one 2 x 2 layer and differ in the data element
// alone, so each steers a reader into a different cell decoder. The sixth has no tile layer and
// carries objects, shapes, an image layer and an external tileset instead.
std::string tileset()
{
    return R"(<tileset firstgid="1" name="ground" tilewidth="32" tileheight="32" spacing="1" margin="2">
  <tileoffset x="1" y="-1"/><image source="tiles.png" width="128" height="64"/>
  <tile id="3"><properties><property name="solid" value="1"/></properties></tile>
</tileset>)";
}

// The data text is pasted in unescaped, so it must be a whole data element, and it must give four
// cells to match the declared 2 x 2.
std::string layer(const std::string& data)
{
    return R"(<layer name="ground" width="2" height="2" opacity="0.5" visible="1">
  <properties><property name="depth" value="2"/></properties>)" +
           data + "</layer>";
}

}  // namespace

int main(int argc, char** argv)
{
    return brimfuzz::writeSeeds(argc, argv, [](const brimfuzz::SeedFolder& seeds) {
        // The third cell is gid 3 with the top bit set, which TMX uses as the horizontal flip
        // flag. The three base64 seeds carry it; the CSV seed has a plain 3.
        const std::string cells = cellBytes({1, 2, 0x80000003u, 4});
        const std::string attributes = R"(width="2" height="2" tilewidth="32" tileheight="32")";
        seeds.write(".", "csv.tmx", tmxMap(tileset() + layer(R"(<data encoding="csv">1,2,3,4</data>)"), attributes));
        // The third tile has no gid attribute, which in TMX means an empty cell.
        seeds.write(".", "tiles.tmx",
                    tmxMap(tileset() + layer(R"(<data><tile gid="1"/><tile gid="2"/><tile/><tile gid="4"/></data>)"),
                           attributes));
        seeds.write(".", "base64.tmx",
                    tmxMap(tileset() + layer(R"(<data encoding="base64">)" + base64(cells) + "</data>"), attributes));
        seeds.write(".", "zlib.tmx",
                    tmxMap(tileset() + layer(R"(<data encoding="base64" compression="zlib">)" +
                                             base64(deflated(cells, 15)) + "</data>"),
                           attributes));
        // In zlib's window-bits convention 15 gives a zlib header and 31 (15 + 16) a gzip one, so
        // each stream matches its compression attribute.
        seeds.write(".", "gzip.tmx",
                    tmxMap(tileset() + layer(R"(<data encoding="base64" compression="gzip">)" +
                                             base64(deflated(cells, 31)) + "</data>"),
                           attributes));
        seeds.write(".", "objects.tmx",
                    tmxMap(R"(<tileset firstgid="1" source="missing.tsx"/>
<properties><property name="title" value="level 1"/></properties>
<objectgroup name="things" color="#ff0000">
  <object name="spawn" type="start" x="10" y="20" width="32" height="32"><properties><property name="hp" value="3"/></properties></object>
  <object x="0" y="0"><polygon points="0,0 10,0 10,10"/></object>
  <object x="5" y="5"><polyline points="0,0 -5,5"/></object>
  <object x="1" y="1"><ellipse/></object>
</objectgroup>
<imagelayer name="sky"><image source="sky.png"/></imagelayer>)",
                           R"(width="4" height="4" tilewidth="16" tileheight="8" orientation="isometric")"));
    });
}
