#pragma once

namespace brim {

/**
 * Thrown inside a read when the document cannot be read on; only the
 * top-level read catches it, so it never leaves the reader's interface.
 */
struct CCBReadStop {};

}  // namespace brim
