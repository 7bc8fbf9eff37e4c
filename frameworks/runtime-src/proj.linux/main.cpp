#include <cstdio>

#include "foundation/Version.h"

int main(int /*argc*/, char** /*argv*/) {
  std::printf("%s\n", brim::brim2dVersion());
  return 0;
}
