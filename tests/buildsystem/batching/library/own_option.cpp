// Returns zero; this source must compile alone with its option.
int own_option() { return 0; }
