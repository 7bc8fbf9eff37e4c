// Writes the seeds of the file readers' targets: property lists, the
// compressed streams (zlib, CCZ, gzip, each behind the byte that picks its
// reader) and zip archives, made with zlib and minizip themselves.
#include <string>

#include "../../support/Deflate.h"
#include "../../support/ZipArchiveWriter.h"
#include "../SeedFolder.h"

namespace {

// The callback in main gives writeSeeds a target's name, a file name and the bytes of each seed.
// This property list is the common payload: stored as it is, compressed by deflated and ccz, and
// packed as a zip member, so a change here alters seeds of all three targets.
const char* const kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>hero &amp; friends</string>
  <key>count</key><integer>-42</integer>
  <key>scale</key><real>0.5</real>
  <key>visible</key><true/>
  <key>hidden</key><false/>
  <key>frames</key>
  <array>
    <dict><key>rect</key><string>{{0,0},{32,32}}</string></dict>
    <array><integer>1</integer><real>2.5e3</real></array>
    <string></string>
  </array>
  <key>empty</key><dict/>
</dict>
</plist>
)";

std::string bigEndian32(unsigned value)
{
    // The most significant byte comes first: 300 gives 0, 0, 1, 44. The braces build a string of
    // exactly four characters, zero bytes included.
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// "CCZ!", zlib compression, version 2, a reserved word, the inflated size.
std::string ccz(const std::string& data)
{
    // The explicit length 8 keeps the zero bytes, at the first of which the literal would
    // otherwise end.
    return std::string("CCZ!\0\0\0\2", 8) + bigEndian32(0) + bigEndian32(unsigned(data.size())) +
           brimtest::deflated(data, 15);
}

}  // namespace

int main(int argc, char** argv)
{
    return brimfuzz::writeSeeds(argc, argv, [](const brimfuzz::SeedFolder& seeds) {
        seeds.write("fuzz_files_plist", "dictionary.plist", kPlist);
        seeds.write("fuzz_files_plist", "array.plist",
                    "<plist version=\"1.0\"><array><string>a</string><dict><key>k</key><integer>1</integer>"
                    "</dict></array></plist>");

        // Far longer than the output hint of 64 that the target passes for zlib.
        const std::string text = std::string(kPlist) + std::string(300, 'x');
        seeds.write("fuzz_files_inflate", "zlib", '\0' + brimtest::deflated(text, 15));
        seeds.write("fuzz_files_inflate", "ccz", '\1' + ccz(text));
        // The mark stays "CCZ!" here: for selector 2 the target sets a key and writes "CCZp" over
        // these four bytes itself.
        seeds.write("fuzz_files_inflate", "cczp", '\2' + ccz(text));
        seeds.write("fuzz_files_inflate", "gzip", '\3' + brimtest::deflated(text, 31));
        seeds.write("fuzz_files_inflate", "gzip-stored", '\3' + brimtest::deflated(text, 31, 0));

        using brimtest::ZipEntry;
        seeds.write("fuzz_files_zip", "members.zip",
                    brimtest::zipArchive({{"readme.txt", "hello"}, {"res/", ""}, {"res/data.plist", kPlist}}));
        // The third value is the declared size: 4 for twelve real bytes, then 4096 for three.
        seeds.write("fuzz_files_zip", "stored-sizes.zip",
                    brimtest::zipArchive({{"short.bin", "twelve bytes", 4}, {"long.bin", "abc", 4096}}));
        seeds.write("fuzz_files_zip", "empty.zip", brimtest::zipArchive({}));
    });
}
