// Writes the seeds of the updater's unpack step: packages as a server sends
// them, made with minizip, with folders, nested files, a stored entry whose
// declared size is wrong and names that try to leave the storage folder.
#include "../../support/ZipArchiveWriter.h"
#include "../SeedFolder.h"

int main(int argc, char** argv)
{
    return brimfuzz::writeSeeds(argc, argv, [](const brimfuzz::SeedFolder& seeds) {
        using brimtest::ZipEntry;
        seeds.write(".", "update.zip",
                    brimtest::zipArchive({{"src/", ""},
                                          {"src/main.lua", "print('hello')\n"},
                                          {"res/images/", ""},
                                          {"res/images/card.png", std::string(64, '\x7f')},
                                          {"version.manifest", "{\"version\": \"1.0.1\"}"}}));
        seeds.write(".", "wrong-size.zip", brimtest::zipArchive({{"a.txt", "contents", 3}}));
        seeds.write(".", "escapes.zip",
                    brimtest::zipArchive({{"../outside.txt", "x"}, {"/absolute.txt", "y"}, {"ok/../../z", "z"}}));
    });
}
