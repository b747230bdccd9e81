// Design files for tests, written from their page blocks: the least header
// the design file reader takes ("*version", "u", "@attributes", "@index",
// "@status"), with one "pageloc" line per block (titled "P1", "P2", ...).
#pragma once

#include <string>
#include <vector>

// The text of a design file holding blocks (each a whole "*page" block);
// libraries: the entries of its "@libraries" section (none: no section).
std::string DesignFileText(const std::vector<std::string>& blocks, unsigned long nextId,
                           const std::vector<std::string>& libraries = {});
// Where the independent header reader schhdr.py places the blocks, from
// its printed account: (offset in the file, length) per "page" line, the
// offsets made absolute with its "header" line.
std::vector<std::pair<long, long>> BlockPlaces(const std::string& schhdrOutput);
// The whole of a file named by its host path ("" when it cannot be read).
std::string ReadHostFile(const std::string& path);
// A page block holding one wire of one segment per pair of ids (wire id,
// segment id), each wire ten units below the last.
std::string WirePageBlock(int number, const std::vector<std::pair<unsigned long, unsigned long>>& wires);
