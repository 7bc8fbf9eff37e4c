#include "HostPlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/dialogs/FileChooser.h"

namespace hostplatform {

bool createFoldersAlong(const std::string& path) {
    size_t separator = path.find('/');
    if (separator == std::string::npos) {
        return false;
    }
    // The part before the first "/" (empty for an absolute path) is taken
    // as it is; every later part that a "/" ends is a folder to make.
    for (separator = path.find('/', separator + 1); separator != std::string::npos;
         separator = path.find('/', separator + 1)) {
        const std::string folder = path.substr(0, separator);
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

bool deleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

namespace {

// Empties the folder open as folderFd (which it takes over) and returns
// whether it is now empty. Every step is relative to an open folder and
// refuses links, so a link swapped in while the tree is walked cannot lead
// the removal outside it.
bool emptyFolder(int folderFd) {
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info;
        const bool isFolder = ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISDIR(info.st_mode);
        if (!isFolder) {
            empty = ::unlinkat(folderFd, name.c_str(), 0) == 0 && empty;
        } else if (name[0] == '.') {
            empty = false;  // dot-folders are kept with their contents
        } else {
            const int childFd = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool childEmpty = childFd >= 0 && emptyFolder(childFd);
            empty = childEmpty && ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) == 0 && empty;
        }
    }
    ::closedir(listing);
    return empty;
}

}  // namespace

bool deleteTree(const std::string& path) {
    std::string bare = path;
    while (bare.size() > 1 && bare.back() == '/') {
        bare.pop_back();  // "link/" would name the link's target
    }
    if (bare.empty()) {
        return false;
    }
    struct stat info;
    if (::lstat(bare.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        return deleteFile(bare);
    }
    const int folderFd = ::open(bare.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) {
        return false;
    }
    emptyFolder(folderFd);
    return ::rmdir(bare.c_str()) == 0;
}

std::tm localTime(std::time_t seconds) {
    std::tm out{};
    ::localtime_r(&seconds, &out);
    return out;
}

std::string firstEthernetAddress(const ifaddrs* adapters) {
    for (const ifaddrs* adapter = adapters; adapter; adapter = adapter->ifa_next) {
        if (!adapter->ifa_addr || adapter->ifa_addr->sa_family != AF_PACKET) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(adapter->ifa_addr);
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6) {
            continue;
        }
        char text[18];
        std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", link->sll_addr[0],
                      link->sll_addr[1], link->sll_addr[2], link->sll_addr[3], link->sll_addr[4],
                      link->sll_addr[5]);
        return text;
    }
    return "";
}

std::string machineEthernetAddress() {
    ifaddrs* adapters = nullptr;
    if (::getifaddrs(&adapters) != 0) {
        return "";
    }
    std::string address = firstEthernetAddress(adapters);
    ::freeifaddrs(adapters);
    return address;
}

std::vector<FileFilter> parseFileFilter(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\0', start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop == start) {
            break;  // an empty part ends the list, as a double zero does
        }
        parts.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    std::vector<FileFilter> filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        filters.push_back({parts[i], parts[i + 1]});
    }
    return filters;
}

std::vector<std::string> chooseFilesToOpen(const OpenFileRequest& request) {
    brim::platform::FileChooserRequest chooserRequest;
    chooserRequest.title = request.title;
    chooserRequest.initialFolder = request.initialFolder;
    chooserRequest.multiple = request.multiple;
    for (const FileFilter& filter : request.filters) {
        chooserRequest.filters.push_back({filter.description, brim::platform::splitFilterPatterns(filter.patterns)});
    }
    return brim::platform::FileChooser::chooseFilesToOpen(chooserRequest);
}

}  // namespace hostplatform
