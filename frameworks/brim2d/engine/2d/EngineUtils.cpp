/*
 * Saves drawn frames to image files. A request joins a pending list and puts one custom command
 * into the renderer; when that command runs, it reads the framebuffer once, writes a file for each
 * waiting request and answers its callback. Two flags and the frame number of the last queueing
 * decide whether a new command is needed. The static capturer holds all of this state, without
 * locking. The child search at the end is independent of it and collects what the node's own
 * enumeration reports.
 */
#include "2d/EngineUtils.h"

#include <GL/glew.h>

#include <cfloat>
#include <cstring>
#include <deque>

#include "2d/Node.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"

namespace brim {
namespace utils {

namespace {

/**
 * The captures waiting for a frame. One command, ordered after everything
 * else, reads the frame once and serves every request made before it ran.
 */
class ScreenCapturer {
public:
    static ScreenCapturer& instance() {
        // The renderer is handed the address of _command, and its function captures this, so the
        // capturer has to outlive any queued frame. A function static does.
        static ScreenCapturer capturer;
        return capturer;
    }

    void request(const CaptureCallback& callback, const std::string& filename) {
        _pending.push_back({callback, filename});
        queueCommand();
    }

private:
    struct Request {
        CaptureCallback callback;
        std::string filename;
    };

    /** RGBA rows of the current framebuffer, top row first. */
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> pixels;
    };

    void queueCommand() {
        Director* director = Director::getInstance();
        // Callbacks run inside the renderer, whose queue is already being
        // emptied: their requests are queued once the frame is done.
        if (_capturing) return;
        // A command queued in an earlier frame that never ran (the renderer
        // had no view, say) is queued again rather than waited for.
        Renderer* renderer = director->getRenderer();
        if (_queued && _queuedIn == renderer && _queuedAtFrame == director->getTotalFrames()) return;
        _command.init(FLT_MAX);
        _command.func = [this] { captureAll(); };
        renderer->addCommand(&_command);
        // These three record where and when the command was queued, so a second request in the
        // same frame shares it instead of adding it twice.
        _queued = true;
        _queuedIn = renderer;
        _queuedAtFrame = director->getTotalFrames();
    }

    void captureAll() {
        _queued = false;
        if (_pending.empty()) return;
        std::deque<Request> requests;
        // Callbacks may call request while the loop below runs. Swapping first sends those
        // requests to the now empty _pending, so the deque being walked never changes.
        requests.swap(_pending);
        _capturing = true;
        const Frame frame = readFrame();
        for (const Request& request : requests) serve(request, frame);
        _capturing = false;
        if (!_pending.empty()) {
            Director::getInstance()->getScheduler()->runInMainThread([this] { queueCommand(); });
        }
    }

    static Frame readFrame() {
        Frame frame;
        GLView* view = Director::getInstance()->getOpenGLView();
        if (!view) return frame;
        // Frame size times zoom times retina factor gives framebuffer pixels: 960 x 640 at zoom
        // 0.5 and retina factor 2 reads 960 x 640. With no view or an empty size the pixels stay
        // empty, which serve takes as failure.
        const Size size = view->getFrameSize() * view->getFrameZoomFactor() * float(view->getRetinaFactor());
        frame.width = int(size.width);
        frame.height = int(size.height);
        if (frame.width <= 0 || frame.height <= 0) return frame;

        const std::size_t rowBytes = std::size_t(frame.width) * 4;
        std::vector<unsigned char> bottomUp(rowBytes * std::size_t(frame.height));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        frame.pixels.resize(bottomUp.size());
        // OpenGL returns the bottom row first, so rows are copied in reverse: with a height of 3,
        // row 0 comes from row 2.
        for (int row = 0; row < frame.height; ++row) {
            std::memcpy(&frame.pixels[std::size_t(row) * rowBytes],
                        &bottomUp[std::size_t(frame.height - 1 - row) * rowBytes], rowBytes);
        }
        return frame;
    }

    static void serve(const Request& request, const Frame& frame) {
        bool saved = false;
        std::string path;
        if (!frame.pixels.empty()) {
            FileUtils* files = FileUtils::getInstance();
            path = files->isAbsolutePath(request.filename) ? request.filename
                                                           : files->getWritablePath() + request.filename;
            Image image;
            saved = image.initWithRawData(frame.pixels.data(), ssize_t(frame.pixels.size()), frame.width,
                                          frame.height, 8, false) &&
                    image.saveToFile(path, true);
        }
        // A failed save still reports the path it tried; only an unreadable frame leaves it empty.
        if (request.callback) request.callback(saved, path);
    }

    std::deque<Request> _pending;
    CustomCommand _command;
    bool _queued = false;
    bool _capturing = false;
    // Compared by address only, never dereferenced.
    const Renderer* _queuedIn = nullptr;
    unsigned int _queuedAtFrame = 0;
};

}  // namespace

void captureScreen(const CaptureCallback& afterCaptured, const std::string& filename) {
    ScreenCapturer::instance().request(afterCaptured, filename);
}

std::vector<Node*> findChildren(const Node& node, const std::string& name) {
    std::vector<Node*> found;
    // Returning false lets the enumeration go on to the next match. The pointers are collected
    // without retaining the nodes.
    node.enumerateChildren(name, [&found](Node* child) {
        found.push_back(child);
        return false;
    });
    return found;
}

}  // namespace utils
}  // namespace brim
