// Small pieces the record readers and writers of the graphic items share:
// the next record line of a design or library file, the trailing display
// attribute token of a record line and its writing.
#pragma once

class CManagedFile;
class CDisplayAttrRef;

// The next line of the file into line (size bytes), null at the end of the
// file or on a read error.
char* NextRecordLine(CManagedFile* file, char* line, int size);
// Hands the d_info token that ends the record line at rest (to the line's
// end, trailing blanks left out; a face written with its blanks by an
// earlier writer stays whole) to the display attributes' d_info parser; a
// token that does not parse leaves the attributes as they were.
void ParseTrailingDInfo(CDisplayAttrRef& attrs, const char* rest);
// Writes " d_info:%s " when the attributes override anything: 0 or the
// file layer's error code.
int WriteDInfoToken(CManagedFile* file, const CDisplayAttrRef& attrs);
