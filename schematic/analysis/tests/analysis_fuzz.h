// The fuzz entries of the analysis set's readers. Built as libFuzzer
// programs with KSTV_FUZZ=ON (Clang); the tests replay the seed corpora in
// schematic/analysis/tests/analysis_section_corpus and opt_params_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// The input is a design file's "@analysis" section (with its section line,
// or the reader answers the line as it came). What the set read is
// written, read into a fresh set and written again: the second reading
// must report nothing and both writings must be the same. 0, or 1 when a
// promise broke.
int AnalysisSectionFuzzOne(const std::uint8_t* data, std::size_t size);

// The input is an optimizer ".opt" file. Its parameters are read and the
// file rewritten with them: the rewrite must succeed, keep every byte
// before the old "@params" line, and read back. 0, or 1 when a promise
// broke.
int OptParamsFuzzOne(const std::uint8_t* data, std::size_t size);
