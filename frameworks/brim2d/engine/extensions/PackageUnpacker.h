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
 * archive and the entry. Nothing is ever written outside the folder. Entries
 * unpacked before the failure stay.
 */
bool unpackPackage(const std::string& archivePath, const std::string& folder);

/** The name buffer's size: a longer name is refused, never cut. */
constexpr size_t kMostEntryNameBytes = 512;

}  // namespace extension
}  // namespace brim
