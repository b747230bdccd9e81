// The fuzz entry of the object record readers that work on one text line:
// attributes ("a"), instance-path attributes ("t"), tool interface records
// and, added by their owners, hierarchy paths, junction records, bus records
// and wire records (their following lines given after '|'). The bill of
// materials' entries have theirs in schematic/shell/tests/bom_fuzz.h.
// Each input line goes to the reader whose prefix it starts with; a line read
// without error is written again, and what it writes must read back to the
// same text. Built as a libFuzzer program with KSTV_FUZZ=ON (Clang); the
// tests replay the seed corpus in schematic/objects/tests/object_record_corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One reader: the prefix that selects it and a routine that reads text (a
// writable line without its line end) and, when it read cleanly, stores the
// text written back in *written and answers 0; otherwise a nonzero error.
struct ObjectRecordReader {
  const char* prefix;
  int (*readAndWrite)(char* text, std::string* written);
};

// The reader whose prefix starts line, null when none does.
const ObjectRecordReader* FindObjectRecordReader(const char* line);

// 0, or 1 when a promise broke (a clean record that does not read back).
int ObjectRecordFuzzOne(const std::uint8_t* data, std::size_t size);
