// Returns zero, in a source that three libraries each batch.
int plain_a() { return 0; }
