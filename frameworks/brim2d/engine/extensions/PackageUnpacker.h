#pragma once

#include <string>

namespace brim {
namespace extension {

/**
 * Unpacks every entry of the zip archive below the folder, in archive order,
 * creating the folders on the way (an entry inside a folder needs no entry of
 * its own for that folder). The archive is outside data: an entry whose name
 * is empty, absolute, carries a drive, holds a ".." component or a NUL, or
 * does not fit the name buffer; a folder or file on the way that is a
 * symbolic link; an entry whose unpacked size or checksum differs from what
 * the archive declares: each stops the unpack with a log line naming the
 * archive and the entry. Nothing is ever written outside the folder.
 *
 * The entries are unpacked into a staging folder beside the folder and moved
 * into place only once every one of them passed: a package that fails leaves
 * the folder as it was. The staging folder is removed either way.
 */
bool unpackPackage(const std::string& archivePath, const std::string& folder);

/** The staging folder of a folder: its name with kStagingSuffix appended. */
std::string stagingFolderFor(const std::string& folder);
constexpr const char* kStagingSuffix = ".brim2d-staging";

/** The name buffer's size: a longer name is refused, never cut. */
constexpr size_t kMostEntryNameBytes = 512;

}  // namespace extension
}  // namespace brim
