// Returns zero, in a flagless source batched for fixture_library alone.
int plain_b() { return 0; }
