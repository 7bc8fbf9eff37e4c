#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brim {

class Node;

namespace utils {

/** Called once per capture with whether the file was written and its path
 *  (empty when the frame could not be read). */
using CaptureCallback = std::function<void(bool succeeded, const std::string& outputFile)>;

/**
 * Saves the next drawn frame, as it stands after every other render command,
 * as an image without alpha: a PNG or JPEG by the file name's extension. A
 * relative name is taken in the writable folder, an absolute one as given.
 * Every request writes its own file and is answered once, on the main thread
 * from inside the renderer; a request made by such a callback is served by
 * the next frame.
 */
void captureScreen(const CaptureCallback& afterCaptured, const std::string& filename);

/** Every node Node::enumerateChildren finds for the name under the node, in
 *  the order it finds them; empty when none matches. */
std::vector<Node*> findChildren(const Node& node, const std::string& name);

}  // namespace utils
}  // namespace brim
