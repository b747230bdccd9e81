// The fuzz entries of the viewer's data-file loading: one input is one data
// file, opened and checked as the viewer opens a file (a text file is
// converted first), then
// - DataSectionsFuzzOne: its sections read into a fresh entry
//   (LoadDataFileSections);
// - DataColumnsFuzzOne: its sections read, the variable tables made for
//   every section (the x values read) and the first analog columns loaded
//   through the entry's reader (DUzavuZer::ColumnsLoad, as a trace does).
// Built as libFuzzer programs with KSTV_FUZZ=ON (Clang): build/bin/
// data_sections_fuzz zovad/tests/data_sections_corpus and build/bin/
// data_columns_fuzz zovad/tests/data_columns_corpus; the tests replay both
// corpora.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when the loader broke a promise: a load that succeeded with no
// section, more than the viewer keeps, or section numbers that are not
// 0, 1, 2, ...; a load that failed and kept sections.
int DataSectionsFuzzOne(const std::uint8_t* data, std::size_t size);
// 0, or 1 when a column loaded as read holds a row count other than its
// section's, or more values than the file's bytes can hold.
int DataColumnsFuzzOne(const std::uint8_t* data, std::size_t size);

// What the last DataColumnsFuzzOne loaded, for the tests: the analog
// columns read (the x values included) and their values in all.
struct DataColumnsFuzzLoad {
  int columns = 0;
  std::int64_t values = 0;
};
DataColumnsFuzzLoad DataColumnsFuzzLastLoad();
