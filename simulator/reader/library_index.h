#pragma once
// Library index files: the disk-resident hash table beside
// every library file that maps a key (type character + name) to the library
// file and the byte offset of the statement defining it. Owns the file
// format (one little-endian codec, never a struct dump), the current open
// index, its bin cache, lookup, insertion with growth by partial expansions,
// creation and finishing. When an index is checked or rebuilt is reader/library_index_build.h.
//
// At most one index is open at a time (the current index).

#include <cstdint>
#include <cstdio>

struct LibFile;  // library record (reader/libraries.h): header, fileTable, fileNames

constexpr uint32_t kIndexMagic = 0xAA550003u;
constexpr int kIndexHeaderSize = 40;
constexpr int kIndexBinSize = 512;
constexpr int kIndexFirstBin = 512;     // offset of bin 0
constexpr int kIndexInitialBins = 6;
constexpr int kIndexFileEntrySize = 8;
constexpr int kIndexEntrySize = 11;

// The 40-byte header, decoded.
struct IndexHeader {
    uint32_t magic = 0;        // kIndexMagic once complete, else 0
    int32_t entries = 0;       // number of entries
    int32_t bytesUsed = 0;     // sum over entries of 11 + key length with its NUL
    int32_t baseBins = 0;      // N: bin count at the start of the expansion cycle
    int32_t bins = 0;          // number of bins
    int32_t files = 0;         // library files in the file table
    int32_t namesSize = 0;     // bytes of the names area
    int32_t binOffset = 0;     // offset of bin 0 (512)
    int32_t tableOffset = 0;   // 512 + 512 * bins
    int32_t namesOffset = 0;   // tableOffset + 8 * files
};

// One row of the library file table, decoded.
struct IndexFileEntry {
    int16_t number = 0;     // 1-based file number
    int32_t modTime = 0;    // seconds since 1970 when the index was made
    int16_t nameOffset = 0; // offset of the name in the names area
};

// The little-endian codec of the index layouts (also used by crtidx).
void IndexPut16(unsigned char* p, int16_t v);
void IndexPut32(unsigned char* p, uint32_t v);
int16_t IndexGet16(const unsigned char* p);
uint32_t IndexGet32(const unsigned char* p);
void IndexHeaderEncode(const IndexHeader& h, unsigned char out[kIndexHeaderSize]);
IndexHeader IndexHeaderDecode(const unsigned char in[kIndexHeaderSize]);
void IndexFileEntryEncode(const IndexFileEntry& e, unsigned char out[kIndexFileEntrySize]);
IndexFileEntry IndexFileEntryDecode(const unsigned char in[kIndexFileEntrySize]);

// Home bin of a key (type character followed by the name, NUL-ended).
int IndexHash(int bins, int base, const char* key);

// Lookup in the current index: 0 found (file name and offset set), 1 not.
int IndexFind(char type, const char* name, const char** fileName, long* offset);

// Creates lib's index file (lib->indexPath) as the current index: header,
// zero fill, 6 empty bins. 0 on success, 1 on failure (reported).
int IndexCreate(LibFile* lib);
// Adds a library file to the file table being built (no-op when listed).
void IndexAddFile(const char* givenName, const char* path);
// Number of a library file by its given name (case ignored), 0 when absent.
int IndexFileNumber(const char* givenName);
// Name of library file 'number' of the current index ("" when absent).
const char* IndexFileName(int number);
// Adds one entry; typeWord is "SUBCKT", ".PARAM" or a model type name.
// 0 added or refused (duplicate, unknown type), 1 insertion failed.
int IndexAddEntry(const char* typeWord, const char* name, long offset, const char* givenName);
// Writes the file table, names and header (magic only when failed == 0) and
// closes the index. 0 on success, 1 on failure.
int IndexFinish(int failed);
// Writes back dirty cached bins and frees the cache.
void IndexFlushBins();
// IndexFlushBins and closes the current index.
void CloseLibIndex();

// Makes lib's index, opened for reading as 'stream', the current index
// (the check of reader/library_index_build.cpp does this after reading header, table and names
// into lib; lookups then use lib's copies, which lib owns).
void IndexOpenCurrent(LibFile* lib, FILE* stream);
// Frees lib's file table and names (delete[]) and clears the pointers;
// closes the current index first when it is lib's.
void IndexTableFree(LibFile* lib);
