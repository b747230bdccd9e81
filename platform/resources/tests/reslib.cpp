// A static library whose resources no code of it refers to: linking it must
// still bring them along.
int ResourceLibraryAnswer() { return 42; }
