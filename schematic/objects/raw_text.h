// The raw text of the text records: after its record line, a text item or
// text box record holds exactly as many bytes as its length field says.
// The length comes from the file, so it is never trusted further than the
// bytes the file still holds.
#pragma once

#include <string>

class CManagedFile;

// Reads length bytes into *text (up to the first NUL, as the text is C
// text). 0, or 810 ("cannot read requested items", nothing read) when the
// file holds fewer bytes, or the file layer's error code. A length not
// above 0 reads nothing and leaves *text empty.
int ReadRawText(CManagedFile* file, long length, std::string* text);
