// Returns zero; this source must compile alone with its definition.
int own_definition() { return 0; }
