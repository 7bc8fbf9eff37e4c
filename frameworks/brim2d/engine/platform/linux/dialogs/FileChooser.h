#pragma once

#include <memory>
#include <string>
#include <vector>

namespace brim {
namespace platform {

struct FileChooserFilter {
    std::string name;
    /** Shell patterns, as in "*.mp3". */
    std::vector<std::string> patterns;
};

/** What an "Open" file chooser is asked to show. */
struct FileChooserRequest {
    std::string title;
    /** Empty: the toolkit's choice. */
    std::string initialFolder;
    /** The first one is selected; none shows every file. */
    std::vector<FileChooserFilter> filters;
    bool multiple = false;
};

/** Who actually lets the user choose: GTK by default, a scripted stand-in in tests. */
class FileChooserProvider {
public:
    virtual ~FileChooserProvider() = default;
    virtual std::vector<std::string> choose(const FileChooserRequest& request) = 0;
};

/** The modal "Open" file chooser; runs on the main thread until the user answers. */
class FileChooser {
public:
    /** The chosen absolute paths; empty when cancelled or when there is no display. */
    static std::vector<std::string> chooseFilesToOpen(const FileChooserRequest& request);

    /** Replaces the provider; null brings the GTK chooser back. */
    static void setProvider(std::unique_ptr<FileChooserProvider> provider);
};

/**
 * The patterns of a ";"-separated list ("*.mp3;*.ogg"), blanks dropped;
 * "*.*" becomes "*", since it means every file, names without a dot
 * included.
 */
std::vector<std::string> splitFilterPatterns(const std::string& patterns);

}  // namespace platform
}  // namespace brim
