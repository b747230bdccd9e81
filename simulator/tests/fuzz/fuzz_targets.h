// The fuzz entries of the circuit reader, one per kind of file it reads.
// Each takes one input and answers 0; a crash, a hang or a sanitizer report
// is the finding. Built as libFuzzer programs with KSTV_FUZZ=ON (Clang); the
// tests replay the corpus in simulator/tests/fuzz/corpus/<entry>.
#pragma once

#include <cstddef>
#include <cstdint>

// The input is a circuit file, read and checked; beside it lie a few small
// files it may name (circuit_fuzz.cpp).
int CircuitFuzzOne(const std::uint8_t* data, std::size_t size);
// The input is the point file of a PWL FILE source, run in a transient.
int PwlFileFuzzOne(const std::uint8_t* data, std::size_t size);
// The input's first byte picks the kind: even, the file of an FSTIM device;
// odd, the transition file of a STIM device's FILE command. The rest is
// that file, run in a transient.
int StimulusFileFuzzOne(const std::uint8_t* data, std::size_t size);
// The input is the Intel HEX file of a ROM, run in a transient.
int HexFileFuzzOne(const std::uint8_t* data, std::size_t size);
// The input is the JEDEC file of a programmable array, run in a transient.
int JedecFileFuzzOne(const std::uint8_t* data, std::size_t size);
// The input's first byte picks the FORMAT (1 to 5) of a DINPUT model; the
// rest is its input file, run in a transient.
int DigitalInputFuzzOne(const std::uint8_t* data, std::size_t size);
// The input is the index file of a library that the circuit takes a model
// from, read and checked.
int LibraryIndexFuzzOne(const std::uint8_t* data, std::size_t size);
