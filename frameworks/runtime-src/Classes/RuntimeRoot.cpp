/*
 * Defines the process-wide runtime root string, which starts out empty.
 */
#include "RuntimeRoot.h"

std::string runtimeRootPath;
