#pragma once
// The operating-system services behind the scripts' "helper" library:
// folders, file removal, local time, the adapter address and the "Open"
// dialog.

#include <ctime>
#include <string>
#include <utility>
#include <vector>

struct ifaddrs;

namespace hostplatform {

// Creates every folder named before a "/" in the path (an existing one
// counts as created); the part after the last "/" is left alone. False when
// the path has no "/" or a folder cannot be made.
bool createFoldersAlong(const std::string& path);

bool deleteFile(const std::string& path);

// Removes a file, or a folder with its contents. Sub-folders whose names
// begin with "." are kept, which makes the final removal fail. A symbolic
// link is removed itself, never followed. True when the path itself is gone.
bool deleteTree(const std::string& path);

// The local date and time of a count of seconds since 1970.
std::tm localTime(std::time_t seconds);

// "XX-XX-XX-XX-XX-XX" of the first Ethernet adapter with a 6-byte address
// in the list, or "" when there is none.
std::string firstEthernetAddress(const ifaddrs* adapters);
// The same over the machine's adapters.
std::string machineEthernetAddress();

struct FileFilter {
    std::string description;
    std::string patterns;  // ";"-separated, as in "*.mp3;*.aac"
};

// The description/pattern pairs of a filter text whose zero bytes separate
// them ("mp3\0*.mp3\0All\0*.*\0"); an unpaired last description is dropped.
std::vector<FileFilter> parseFileFilter(const std::string& text);

struct OpenFileRequest {
    std::string title;
    std::string initialFolder;
    std::vector<FileFilter> filters;
    bool multiple = false;
};

// Shows the platform layer's "Open" file chooser (GTK) and returns the
// chosen absolute paths; empty when it was cancelled or there is no display.
// "*.*" in a filter means every file.
std::vector<std::string> chooseFilesToOpen(const OpenFileRequest& request);

}  // namespace hostplatform
