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
     * The game's folder (see gameWritableFolder) below "$XDG_DATA_HOME/<exe>"
     * (a relative XDG_DATA_HOME is ignored, as the XDG rules ask), else below
     * "$HOME/.local/share/<exe>", created on request. When that fails, the
     * same folder under the temporary folder, logged once (see
     * temporaryWritablePath); the executable's folder only when that fails
     * too. A game's settings kept where earlier versions put them
     * ("<exe>/games/<part>") move to its folder.
     */
    std::string getWritablePath() const override;

    /**
     * "" for the sample game (the folder "game" two levels above the
     * executable, as the build lays it out), else "<folder name>-<hash of
     * its full path>/": two games never share settings. The name keeps its
     * letters, other scripts' (UTF-8) included.
     */
    static std::string gameFolderPart(const std::string& gameFolder, const std::string& executablePath);

    /**
     * The sample game's folder is the executable's folder "<base>/<exe>/";
     * every other game's is "<base>/<exe>-games/<part>", beside it, so no
     * game's folder holds another's.
     */
    static std::string gameWritableFolder(const std::string& executableFolder, const std::string& gamePart);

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

private:
    /**
     * The game's folder under the temporary folder when it and each folder
     * between are this user's own, no symbolic link and writable by no one
     * else (made with mode 0700); else a fresh private folder for this
     * process (mkdtemp), whose settings are not kept. One line each names
     * the folder `refused`, the folder used and why.
     */
    std::string temporaryWritablePath(const std::string& refused, const std::string& exe,
                                      const std::string& part) const;
};

}  // namespace brim
