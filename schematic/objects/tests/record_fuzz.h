// The fuzz entry of the graphic item record readers: the input is a record
// file of graphics lines ("r", "v", "a", "c", "z", "s", "t"). Each record is
// handed to the item its letter names, through a managed file as the page
// and symbol readers do; every record read without error is written again
// and must read back to the same text. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// schematic/objects/tests/record_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

class CGraphicItem;

// One record kind: its letter, the item that reads it, and whether the
// reader is the one-line legacy form (ReadLegacy instead of Read).
struct RecordReaderEntry {
  char letter;
  CGraphicItem* (*make)();
  bool legacy;
};

// The entry of a record letter, null for a letter no item reads.
const RecordReaderEntry* FindRecordReader(char letter);

// 0, or 1 when a promise broke: a record read without error that writes a
// text which does not read back to the same text.
int RecordFuzzOne(const std::uint8_t* data, std::size_t size);
