// The data compression library's interface: implode and explode of the
// implode format (implode_codes.h), fed and drained through block callbacks.
#pragma once

namespace dcl {

// Fills the buffer with up to *size input bytes; returns how many it gave,
// 0 at the end of the input.
using ReadBlock = unsigned (*)(char* buffer, unsigned* size, void* context);
// Takes *size output bytes.
using WriteBlock = void (*)(char* buffer, unsigned* size, void* context);

// Literal modes.
constexpr unsigned kBinary = 0;
constexpr unsigned kAscii = 1;  // coded literals: read nowhere, refused

// Results; 0 is success.
constexpr int kDclOk = 0;
constexpr int kDclBadDictionarySize = 1;
constexpr int kDclBadMode = 2;
constexpr int kDclBadData = 3;

// Compresses all input (until read returns 0) into one stream with the given
// literal mode (kBinary only) and dictionary size (1024, 2048 or 4096).
int implode(ReadBlock read, WriteBlock write, void* context, unsigned type, unsigned dictionarySize);

// Expands one stream up to its end mark. kDclBadData for a stream that is
// damaged, ends early or reaches back before its start; kDclBadMode for
// coded literals; kDclBadDictionarySize for a header with another size.
int explode(ReadBlock read, WriteBlock write, void* context);

}  // namespace dcl
