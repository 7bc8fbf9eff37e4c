#pragma once

#include <string>

// The development runtime's root folder: the first command-line argument,
// stored exactly as given (empty without one). Set once by the entry.
extern std::string runtimeRootPath;
