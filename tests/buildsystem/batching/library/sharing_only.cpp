// Returns zero, in the source only fixture_sharing compiles, batched.
int sharing_only() { return 0; }
