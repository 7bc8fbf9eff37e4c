#pragma once

#include <string>

#include "platform/FileUtils.h"

namespace brim {

/**
 * FileUtils over POSIX. The resource root is the working folder when the
 * first instance starts; the writable folder follows the XDG base
 * directories. '\' is an ordinary character in names here.
 */
class FileUtilsLinux : public FileUtils {
public:
    /**
     * "$XDG_DATA_HOME/<exe>/" (a relative XDG_DATA_HOME is ignored, as the
     * XDG rules ask), else "$HOME/.local/share/<exe>/", followed by the game
     * folder's part (see gameFolderPart), created on request; the
     * executable's folder when that fails.
     */
    std::string getWritablePath() const override;

    /**
     * "" for the sample game (the folder "game" two levels above the
     * executable, as the build lays it out), else "games/<folder name>-<hash
     * of its full path>/": two games never share settings.
     */
    static std::string gameFolderPart(const std::string& gameFolder, const std::string& executablePath);

    /**
     * The writable folder for an executable, before it is created: "" when
     * neither dataHome nor home gives a base. <exe> is the executable's file
     * name without its extension.
     */
    static std::string writableFolderFor(const char* dataHome, const char* home,
                                         const std::string& executablePath);

protected:
    friend class FileUtils;
    FileUtilsLinux() = default;

    bool init() override;
    bool isFileExistInternal(const std::string& filename) const override;
};

}  // namespace brim
