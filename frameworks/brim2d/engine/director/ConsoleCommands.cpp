/*
 * Implements the console's built-in commands, from registration to the work each one does.
 * addBuiltinCommands turns a table into Command entries whose callbacks lead to the handlers
 * below. A handler that changes the engine wraps the call in queueStep, and one that must walk
 * engine objects for its answer builds the text inside queueReply. The fps, projection and
 * resolution queries answer directly from engineState(), the last published copy. Touch commands
 * become queued begin, move and end steps that share one touch id. Upload differs from the rest:
 * it reads its request line piece by piece and writes the decoded file itself, with no main thread
 * step.
 */
#include "director/Console.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "foundation/Base64.h"
#include "foundation/StringUtils.h"
#include "foundation/Utils.h"
#include "foundation/Version.h"
#include "platform/Configuration.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/linux/ConsoleSocket.h"
#include "renderer/TextureCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>

namespace brim {

namespace {

const char kDirectorHelp[] =
    "available director directives:\n"
    "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
    "\tend, exit this app.\n"
    "\tresume, resume all scheduled timers\n"
    "\tstop, Stops the animation. Nothing will be drawn.\n"
    "\tstart, Restart the animation again, Call this function only if [director stop] was called earlier\n";

const char kTouchHelp[] =
    "available touch directives:\n"
    "\ttap x y: simulate touch tap at (x,y)\n"
    "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";

const char kTouchInvalid[] = "touch: invalid arguments.\n";
// The NUL is appended to a std::string, so it counts in size() and is among the bytes handed to
// sendRaw; in a plain literal it would end the text instead.
const std::string kInvalidFileName = std::string("upload: invalid file name!\n") + '\0';
const std::string kCannotCreateFile = std::string("can't create file!\n") + '\0';

constexpr std::size_t kMaxUploadName = 255;
// Reading stops later than the accepted length. A name of 256 to 511 bytes is read up to its space
// and then refused by isValidUploadName, while a 512th byte is refused during reading. Both cases
// give the same reply.
constexpr std::size_t kMaxUploadNameRead = 511;
// A swipe never walks more steps than any screen has pixels.
constexpr int kMaxSwipeMoves = 10000;

// Passed through queueTouch as an int, where a value other than begin or move is handled as the
// end of the touch.
enum TouchPhase { kTouchBegin, kTouchMove, kTouchEnd };

// strchr also matches the terminator of its search string, so without the second test a NUL byte
// would count as refused here. NUL is left to isPrintableUtf8, which rejects it as a control
// character.
bool isRefusedNameByte(char byte)
{
    return std::strchr(":/\\?%*<>\"|\r\n\t", byte) != nullptr && byte != '\0';
}

// Valid UTF-8 without control characters (C0, DEL, C1).
bool isPrintableUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length;) {
        // The lead byte sets how many continuation bytes must follow and which of its own low bits
        // start the code point.
        const unsigned char lead = bytes[i];
        std::size_t extra = 0;
        uint32_t code = lead;
        if (lead < 0x80) {
            extra = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            // Reached for stray continuation bytes (0x80 to 0xBF), for 0xC0 and 0xC1, which could
            // only begin overlong forms, and for leads above 0xF4, which lie past the Unicode
            // range.
            return false;
        }
        // The last byte of the sequence is at i + extra and must be inside the text before the
        // loop below reads it. With length 5, i = 3 and extra = 2, index 5 would be needed, so the
        // text is refused.
        if (i + extra >= length) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits. For E2 82 AC the code starts at 0x2, becomes
            // 0x82 and ends as 0x20AC, the euro sign.
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Two-byte forms need no test because leads below 0xC2 are already refused. E0 80 AF
        // decodes to 0x2F, which is below 0x800, so it is rejected as a longer spelling of a
        // slash.
        const bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (overlong || surrogate || control || code > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Maps the number kept in EngineState::projection to the words the projection command uses; an
// unlisted number still yields printable text.
const char* projectionName(int projection)
{
    switch (projection) {
    case 0:
        return "2d";
    case 1:
        return "3d";
    case 2:
        return "custom";
    default:
        return "unknown";
    }
}

}  // namespace

// Adding a command takes a row here and a handler with the common signature. The upload row has no
// handler because commandUpload takes no args string and reads the line through readByte and
// readBytes. Its Command therefore has an empty callback, which must be tested before it is
// called, since calling an empty std::function throws.
void Console::addBuiltinCommands()
{
    using Handler = void (Console::*)(int, const std::string&);
    struct Entry {
        const char* name;
        const char* help;
        Handler handler;
    };
    static const Entry kEntries[] = {
        {"config", "Print the Configuration object", &Console::commandConfig},
        {"debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
         &Console::commandDebugMsg},
        {"director", "director commands, type -h or [director help] to list supported directives",
         &Console::commandDirector},
        {"exit", "Close connection to the console", &Console::commandExit},
        {"fileutils", "Flush or print the FileUtils info. Args: [flush | ] ", &Console::commandFileUtils},
        {"fps", "Turn on / off the FPS. Args: [on | off] ", &Console::commandFps},
        {"help", "Print this message", &Console::commandHelp},
        {"projection", "Change or print the current projection. Args: [2d | 3d]", &Console::commandProjection},
        {"resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]",
         &Console::commandResolution},
        {"scenegraph", "Print the scene graph", &Console::commandSceneGraph},
        {"texture", "Flush or print the TextureCache info. Args: [flush | ] ", &Console::commandTexture},
        {"touch", "simulate touch event via console, type -h or [touch help] to list supported directives",
         &Console::commandTouch},
        {"upload", "upload file. Args: [filename base64_encoded_data]", nullptr},
        {"version", "print version string ", &Console::commandVersion},
    };
    for (const Entry& entry : kEntries) {
        Command command{entry.name, entry.help, nullptr};
        if (entry.handler) {
            const Handler handler = entry.handler;
            // The callback holds a plain this pointer, so it must not be called after the Console
            // is destroyed.
            command.callback = [this, handler](int fd, const std::string& args) { (this->*handler)(fd, args); };
        }
        addCommand(command);
    }
}

void Console::commandConfig(int fd, const std::string& /*args*/)
{
    queueReply(fd, [] { return Configuration::getInstance()->getInfo(); });
}

void Console::commandDebugMsg(int fd, const std::string& args)
{
    if (args == "on") {
        _forwardLog = true;
    } else if (args == "off") {
        _forwardLog = false;
    } else {
        sendFormatted(fd, "Debug message is: %s\n", _forwardLog ? "on" : "off");
    }
}

// Directives are matched as whole strings. An empty or unknown one queues nothing and gets no
// message from here.
void Console::commandDirector(int fd, const std::string& args)
{
    if (args == "help" || args == "-h") {
        sendRaw(fd, kDirectorHelp);
    } else if (args == "pause") {
        queueStep([] { Director::getInstance()->pause(); });
    } else if (args == "resume") {
        queueStep([] { Director::getInstance()->resume(); });
    } else if (args == "stop") {
        queueStep([] { Director::getInstance()->stopAnimation(); });
    } else if (args == "start") {
        queueStep([] { Director::getInstance()->startAnimation(); });
    } else if (args == "end") {
        queueStep([] { Director::getInstance()->end(); });
    }
}

void Console::commandExit(int fd, const std::string& /*args*/)
{
    // The prompt sent after this command must go nowhere; the socket is
    // closed once the pass over the clients is done.
    platform::shutdownConnection(fd);
    removeClient(fd);
}

void Console::commandFileUtils(int fd, const std::string& args)
{
    if (args == "flush") {
        queueStep([] { FileUtils::getInstance()->purgeCachedEntries(); });
    } else if (args.empty()) {
        // The lists are read when the step runs, so the reply shows the paths and cache as they
        // are then, not as they were when the command was typed.
        queueReply(fd, [] {
            FileUtils* files = FileUtils::getInstance();
            std::string text = "\nSearch Paths:\n";
            for (const std::string& path : files->getSearchPaths()) {
                text += path + "\n";
            }
            text += "\nResolution Order:\n";
            for (const std::string& order : files->getSearchResolutionsOrder()) {
                text += order + "\n";
            }
            text += "\nWriteble Path:\n" + files->getWritablePath() + "\n";
            text += "\nFull Path Cache:\n";
            const auto cache = files->getFullPathCache();
            for (const auto& entry : cache) {
                text += entry.first + " -> " + entry.second + "\n";
            }
            return text;
        });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
    }
}

// Setting goes through the main thread but the query reads the published copy, so "fps" sent right
// after "fps on" can still print the old value until the next publishEngineState.
void Console::commandFps(int fd, const std::string& args)
{
    if (args == "on" || args == "off") {
        const bool on = args == "on";
        queueStep([on] { Director::getInstance()->setDisplayStats(on); });
    } else {
        sendFormatted(fd, "FPS is: %s\n", engineState().displayStats ? "on" : "off");
    }
}

void Console::commandHelp(int fd, const std::string& /*args*/)
{
    sendRaw(fd, std::string("\nAvailable commands:\n") + '\0');
    for (const auto& entry : _commands) {
        const Command& command = entry.second;
        // Lines the help texts up at column 32, with tab stops of eight and the leading tab sent
        // below. "config" ends at column 14 and gets 3 tabs; "scenegraph" ends at 18 and gets 2.
        // Names of 24 characters or more get none.
        const int tabs = 3 - static_cast<int>(command.name.size() / 8);
        sendFormatted(fd, "\t%s", command.name.c_str());
        if (tabs > 0) {
            sendRaw(fd, std::string(static_cast<std::size_t>(tabs), '\t'));
        }
        sendFormatted(fd, "%s\n", command.help.c_str());
    }
}

void Console::commandProjection(int fd, const std::string& args)
{
    if (args.empty()) {
        sendFormatted(fd, "Current projection: %s\n", projectionName(engineState().projection));
    } else if (args == "2d" || args == "3d") {
        const auto projection = args == "2d" ? Director::Projection::_2D : Director::Projection::_3D;
        queueStep([projection] { Director::getInstance()->setProjection(projection); });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", args.c_str());
    }
}

// Without arguments it prints the published sizes, cut to whole numbers by the casts. With
// arguments it checks all three numbers before queueing the change, so a bad request leaves the
// resolution as it was.
void Console::commandResolution(int fd, const std::string& args)
{
    if (args.empty()) {
        const EngineState state = engineState();
        sendFormatted(fd,
                      "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                      "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                      static_cast<int>(state.winSize.width), static_cast<int>(state.winSize.height),
                      static_cast<int>(state.winSizeInPixels.width), static_cast<int>(state.winSizeInPixels.height),
                      static_cast<int>(state.designResolutionSize.width),
                      static_cast<int>(state.designResolutionSize.height), state.resolutionPolicy,
                      static_cast<int>(state.visibleRect.origin.x), static_cast<int>(state.visibleRect.origin.y),
                      static_cast<int>(state.visibleRect.size.width), static_cast<int>(state.visibleRect.size.height));
        return;
    }
    std::istringstream stream(args);
    int width = 0;
    int height = 0;
    int policy = 0;
    // A missing, non-numeric or overflowing number fails the stream and so the whole request. "960
    // 640" is refused for lack of a policy, while text after the third number is not looked at.
    const bool read = static_cast<bool>(stream >> width >> height >> policy);
    const bool usable = read && width > 0 && height > 0 && policy >= static_cast<int>(ResolutionPolicy::STRETCH) &&
                        policy <= static_cast<int>(ResolutionPolicy::FIT_WIDTH);
    if (!usable) {
        sendFormatted(fd,
                      "Unsupported argument: '%s'. Supported arguments: 'width height resolution_policy' or "
                      "nothing\n",
                      args.c_str());
        return;
    }
    queueStep([width, height, policy] {
        // The view is looked up when the step runs, and without one the request is dropped
        // silently.
        if (GLView* view = Director::getInstance()->getOpenGLView()) {
            view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                          static_cast<ResolutionPolicy>(policy));
        }
    });
}

void Console::commandSceneGraph(int fd, const std::string& /*args*/)
{
    queueReply(fd, [] {
        // The nodes are read here, on the main thread; the console sends the text.
        std::string text = "\n";
        int count = 0;
        if (const Scene* scene = Director::getInstance()->getRunningScene()) {
            std::string tree;
            // A std::function is used because the lambda must call itself by name. It captures by
            // reference, which holds since print, tree and count outlive the calls made below.
            // Depth becomes leading hyphens: the scene has none, its children one, their children
            // two.
            std::function<void(const Node*, int)> print = [&](const Node* node, int depth) {
                tree.append(static_cast<std::size_t>(depth), '-');
                tree += " " + node->getDescription() + "\n";
                ++count;
                for (const Node* child : node->getChildren()) {
                    if (child) {
                        print(child, depth + 1);
                    }
                }
            };
            print(scene, 0);
            text += tree;
        }
        // With no running scene the reply is still sent, with a total of 0.
        text += StringUtils::format("Total Nodes: %d\n", count);
        return text;
    });
}

void Console::commandTexture(int fd, const std::string& args)
{
    if (args == "flush") {
        queueStep([] {
            if (TextureCache* cache = Director::getInstance()->getTextureCache()) {
                cache->removeAllTextures();
            }
        });
    } else if (args.empty()) {
        queueReply(fd, [] {
            TextureCache* cache = Director::getInstance()->getTextureCache();
            // Without a texture cache the text is empty, yet it is still returned, so queueReply
            // goes on to send the client its prompt.
            return cache ? cache->getCachedTextureInfo() : std::string();
        });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
    }
}

void Console::commandVersion(int fd, const std::string& /*args*/)
{
    sendFormatted(fd, "%s\n", brim2dVersion());
}

// Touches ----------------------------------------------------------------------

void Console::commandTouch(int fd, const std::string& args)
{
    if (args == "help" || args == "-h") {
        sendRaw(fd, kTouchHelp);
        return;
    }
    const std::vector<std::string> pieces = split(args, ' ');
    if (pieces.empty()) {
        return;
    }
    // Starts at 1 because piece 0 is the directive.
    const auto allFloats = [&pieces] {
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (!isFloat(pieces[i])) {
                return false;
            }
        }
        return true;
    };
    const auto at = [&pieces](std::size_t i) { return static_cast<float>(utils::atof(pieces[i].c_str())); };
    if (pieces[0] == "tap") {
        // The size test comes first and guards the indexes given to at(): "tap 10 20" splits into
        // three pieces, the directive and two coordinates.
        if (pieces.size() == 3 && allFloats()) {
            queueTap(at(1), at(2));
        } else {
            sendRaw(fd, kTouchInvalid);
        }
    } else if (pieces[0] == "swipe") {
        if (pieces.size() == 5 && allFloats()) {
            queueSwipe(at(1), at(2), at(3), at(4));
        } else {
            sendRaw(fd, kTouchInvalid);
        }
    }
}

void Console::queueTap(float x, float y)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    _touchId = std::rand();
    // The step runs later on another thread, so it carries its own copy of the id; a following
    // touch command may have replaced _touchId by then.
    const intptr_t id = _touchId;
    queueStep([id, x, y] {
        if (GLView* view = Director::getInstance()->getOpenGLView()) {
            float xs[] = {x};
            float ys[] = {y};
            intptr_t ids[] = {id};
            // Begin and end are in one step, so no other queued step can come between them.
            view->handleTouchesBegin(1, ids, xs, ys);
            view->handleTouchesEnd(1, ids, xs, ys);
        }
    });
}

// Queues one phase of the touch now in _touchId. The caller must set that id before the begin
// phase and leave it unchanged until the end phase is queued, as each call copies it afresh.
void Console::queueTouch(int phase, float x, float y)
{
    const intptr_t id = _touchId;
    queueStep([id, phase, x, y] {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (!view) {
            return;
        }
        float xs[] = {x};
        float ys[] = {y};
        intptr_t ids[] = {id};
        if (phase == kTouchBegin) {
            view->handleTouchesBegin(1, ids, xs, ys);
        } else if (phase == kTouchMove) {
            view->handleTouchesMove(1, ids, xs, ys);
        } else {
            view->handleTouchesEnd(1, ids, xs, ys);
        }
    });
}

void Console::queueSwipe(float x1, float y1, float x2, float y2)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    _touchId = std::rand();
    queueTouch(kTouchBegin, x1, y1);

    float dx = std::fabs(x1 - x2);
    float dy = std::fabs(y1 - y2);
    float x = x1;
    float y = y1;
    // The axis is chosen once; the step along the other one uses the
    // shrinking distance, so the walked points bend toward the end point.
    const bool alongX = dx > dy;
    float& distance = alongX ? dx : dy;
    // Keeping distance above 1 also keeps the divisors below from being zero: a swipe with equal
    // end points skips the loop and sends just begin and end. A distance of 10 gives 9 moves. For
    // a huge one such as 1e9, subtracting 1 does not change the float, so the move limit is what
    // ends the loop.
    for (int moves = 0; moves < kMaxSwipeMoves && distance > 1; ++moves) {
        const float stepX = alongX ? 1.0f : dx / dy;
        const float stepY = alongX ? dy / dx : 1.0f;
        x += x1 < x2 ? stepX : (x1 > x2 ? -stepX : 0.0f);
        y += y1 < y2 ? stepY : (y1 > y2 ? -stepY : 0.0f);
        queueTouch(kTouchMove, x, y);
        distance -= 1;
    }
    // Uses the requested end point rather than the walked x and y, so the touch ends exactly where
    // the client asked.
    queueTouch(kTouchEnd, x2, y2);
}

// Upload -----------------------------------------------------------------------

bool Console::isValidUploadName(const std::string& name) const
{
    // Refusing a leading dot rules out "." and ".." as well as hidden files. Path separators are
    // not tested here because commandUpload has already refused them while reading.
    return !name.empty() && name.size() <= kMaxUploadName && name.front() != '.' && isPrintableUtf8(name);
}

// Handles a line holding a name, one space and base64 data. The name is checked before the folder
// or file is touched, and the paths that give up with data left call discardRestOfLine so that
// none of it stays unread.
void Console::commandUpload(int fd)
{
    std::string name;
    char byte = 0;
    for (;;) {
        const ssize_t got = readByte(fd, &byte);
        if (got <= 0) {
            return;  // the client is gone; nothing is created
        }
        if (byte == ' ') {
            break;
        }
        if (isRefusedNameByte(byte) || name.size() >= kMaxUploadNameRead) {
            sendRaw(fd, kInvalidFileName);
            // When the refused byte is the newline, the line had no space after the name and is
            // already used up, so there is nothing to discard.
            if (byte != '\n') {
                discardRestOfLine(fd);
            }
            return;
        }
        name += byte;
    }
    if (!isValidUploadName(name)) {
        sendRaw(fd, kInvalidFileName);
        discardRestOfLine(fd);
        return;
    }

    // Joined without a separator, so _writablePath has to end in a slash.
    const std::string folder = _writablePath + kUploadFolder;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        ::mkdir(folder.c_str(), 0755);
    }
    // The folder is looked up again because mkdir may have failed or something else may have that
    // name. lstat does not follow links, so a link in place of the folder counts as no directory,
    // and O_NOFOLLOW refuses a link in place of the file. An existing regular file of that name is
    // emptied and rewritten.
    const int file = ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                         ? ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)
                         : -1;
    if (file < 0) {
        sendRaw(fd, kCannotCreateFile);
        discardRestOfLine(fd);
        return;
    }

    // Four base64 characters carry up to three bytes, so each full block decodes on its own. For
    // "TWFuTWFu" and a newline, two passes write "Man" each and the third meets the newline and
    // ends the loop.
    for (;;) {
        char block[4] = {'=', '=', '=', '='};
        bool more = false;
        readBytes(fd, block, sizeof(block), &more);
        if (!more) {
            break;
        }
        unsigned char* decoded = nullptr;
        const int length = base64Decode(reinterpret_cast<const unsigned char*>(block), sizeof(block), &decoded);
        // The decoder hands over its buffer through the pointer, and it must be released with
        // free, not delete. Owning it here releases it on the early break too.
        std::unique_ptr<unsigned char, decltype(&std::free)> owned(decoded, &std::free);
        // A short write is handled like a failed one: the rest of the data is used up and the loop
        // ends, with no message to the client.
        if (length > 0 && ::write(file, decoded, static_cast<std::size_t>(length)) != length) {
            discardRestOfLine(fd);
            break;
        }
    }
    ::close(file);
}

}  // namespace brim
