#pragma once

#include <string>

namespace musicplayer {

class File;

// The format code told by a file's first bytes, skipping a leading ID3v2
// tag; the file position is left where it was. 0 when the bytes tell none.
int sniffMediaFormat(File& file);
// The format code of a lower-cased extension ("mp3", "qv3", ...), else 0.
int mediaFormatFromExtension(const std::string& extension);

}  // namespace musicplayer
