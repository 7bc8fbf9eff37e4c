#pragma once

#include "editors/brimstudio/JsonValueAccess.h"

namespace brim {
namespace brimstudio {

/** The shared accessor the readers read their documents through. */
inline const JsonValueAccess& json() { return *JsonValueAccess::getInstance(); }

}  // namespace brimstudio
}  // namespace brim
