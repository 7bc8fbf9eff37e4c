// Returns zero, giving the fixture_library batch another source without flags.
int plain_c() { return 0; }
