// The fuzz entry of the jobs' "*job" records.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs the bytes as the lines after a "*job" line through the board file
// reader and writer (BoardFileFuzzOne), then reads them into a design: 0
// when every read ran to its end, the writings settled, and the jobs read
// hold only what the reader lets through: names unique (case aside),
// every job with pages and every page with layers, page numbers positive
// and distinct, filters in their normal form, scales 0.01 to 100, no
// mirror, types 0 to 3.
int JobRecordFuzzOne(const std::uint8_t* data, std::size_t size);
