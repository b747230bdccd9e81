// The fuzz entries of the bill of materials' readers: the layout netlist
// (the input is a netlist) and the component description file (the input is
// a description file, applied to a fixed netlist). Whatever the bytes, the
// reader answers 0, 1 or 50; a netlist that reads gives every component to
// exactly one item, and both outputs are written whole (one database record
// per designator and column value, or one for an item without columns).
// And the netlist part entry: each input line "bom KEY1 KEY2 REFDES|line|..."
// (the entry's following lines given after '|') is read as an entry and made
// an item; one read without error is written again as
// "bom KEY1 KEY2 REFDES|@attribute name=value|...", which must read back to
// the same text.
// Built as libFuzzer programs with KSTV_FUZZ=ON (Clang); the tests replay
// the seed corpora in schematic/shell/tests/bom_netlist_corpus,
// bom_descriptions_corpus and bom_entries_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int BomNetlistFuzzOne(const std::uint8_t* data, std::size_t size);
int BomDescriptionsFuzzOne(const std::uint8_t* data, std::size_t size);
int BomEntriesFuzzOne(const std::uint8_t* data, std::size_t size);
