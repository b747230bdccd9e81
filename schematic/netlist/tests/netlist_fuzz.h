// The fuzz entries of the netlist core's readers of outside text:
//   alias lines: the input is an alias file; it is read into a table, and
//     each of its lines is also translated as an output expression;
//   templates: the input's first line is a template, the following lines
//     "name=value" attributes of the part and "%pin=net" its pins;
//   name maps: the input is a map file, whose words are then mapped.
// Each answers 0, or 1 when a promise broke (a result code outside the
// documented ones, a text past its buffer, an expansion left open).
// Built as libFuzzer programs with KSTV_FUZZ=ON (Clang); the tests replay
// the seed corpora in schematic/netlist/tests/*_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

int AliasFuzzOne(const std::uint8_t* data, std::size_t size);
int TemplateFuzzOne(const std::uint8_t* data, std::size_t size);
int NameMapFuzzOne(const std::uint8_t* data, std::size_t size);
