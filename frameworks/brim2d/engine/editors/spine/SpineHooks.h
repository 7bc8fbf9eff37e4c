#pragma once

namespace spine {

/**
 * Points the skeleton runtime at the engine: page images through the
 * texture cache, each page drawn through a texture atlas of its own, files
 * through FileUtils. Idempotent; the skeleton nodes call it before loading.
 */
void installEngineHooks();

} // namespace spine
