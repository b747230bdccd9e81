// How a design file item tells the kind of its file: the extension table
// (a pattern per row, compared with the name's extension after every digit
// became '#', and for some kinds a content signature that the file's first
// bytes must show) and the test of such a signature.
#pragma once

#include <cstddef>

#include "orvath/enums/file_kind_enums.h"

class pathstring;

struct ExtensionRow {
  const char* pattern;
  DME_fileTypeEnum::eType type;
  // "mode,offset,length,expected": mode "BIN" compares one byte with the
  // number after "0x"; any other mode compares text of the first line.
  // Null for none.
  const char* signature;
};

// The table in its fixed order; count receives the number of rows.
const ExtensionRow* ExtensionTable(int& count);

// The kind of a file named name (nameLength bytes, no NUL needed): USER
// when the name has no extension, one of more than 4 characters, or one no
// row matches. Rows with a signature match only when readable (the file
// exists and is not empty) and the signature holds for the file at path.
DME_fileTypeEnum::eType FileTypeOfName(const char* name, size_t nameLength, const pathstring& path,
                                       bool readable);

// 1 when the file at path shows the signature; 0 when it does not, when the
// file cannot be opened or read that far, or the signature is malformed.
int SignatureHolds(const char* signature, const pathstring& path);
