#include "RandomSource.h"

#include <cstdlib>

int CLibraryRandom::draw() { return std::rand(); }

CLibraryRandom& CLibraryRandom::instance() {
  static CLibraryRandom source;
  return source;
}
