// Design files for tests, written from their page blocks: the least header
// the design file reader takes ("*version", "u", "@attributes", "@index",
// "@status"), with one "pageloc" line per block (titled "P1", "P2", ...).
#pragma once

#include <string>
#include <vector>

// The text of a design file holding blocks (each a whole "*page" block);
// libraries: the entries of its "@libraries" section (none: no section);
// attributes: the design's own (name, value) pairs.
std::string DesignFileText(const std::vector<std::string>& blocks, unsigned long nextId,
                           const std::vector<std::string>& libraries = {},
                           const std::vector<std::pair<std::string, std::string>>& attributes = {});
// Where the independent header reader schhdr.py places the blocks, from
// its printed account: (offset in the file, length) per "page" line, the
// offsets made absolute with its "header" line.
std::vector<std::pair<long, long>> BlockPlaces(const std::string& schhdrOutput);
// The demo design demo.sch of examples (the host directory of the
// examples' designs) with the lines of its "@analysis" section replaced by
// section, as dir/name (a host directory), its two local libraries copied
// beside it when missing: false when the demo cannot be read.
bool WriteDemoDesignWithAnalysis(const std::string& examples, const std::string& dir, const std::string& name,
                                 const std::string& section);
// The whole of a file named by its host path ("" when it cannot be read).
std::string ReadHostFile(const std::string& path);
// Every from in *text made to, left to right (what is put in is not
// searched again).
void ReplaceAll(std::string* text, const std::string& from, const std::string& to);
// A page block holding one wire of one segment per pair of ids (wire id,
// segment id), each wire ten units below the last.
std::string WirePageBlock(int number, const std::vector<std::pair<unsigned long, unsigned long>>& wires);

// A symbol library file of the bodies (name, whole "*symbol" block), with
// its index.
std::string LibraryText(const std::vector<std::pair<std::string, std::string>>& bodies);
// An interface port symbol (type h) whose one pin has the ERC letter.
std::string PortSymbol(const std::string& name, char erc);
// The record of a port with its own LABEL (none when label is null) and
// STIMULUS (when given).
std::string PortRecord(int id, const char* symbol, int x, int y, const char* label, const char* stimulus = nullptr);
// A page block whose "@ports" section holds ports (records).
std::string PortPage(int number, const std::string& ports);
// The record of a hierarchical block with its embedded symbol: PKGREF
// and REFDES designator, the DEFAULT implementation (none when empty),
// further attributes (name, value) and pins (name and ERC letter, 0: none)
// down the left edge from (0, 10), 10 apart.
std::string BlockRecord(int id, int x, int y, const std::string& designator, const std::string& implementation,
                        const std::vector<std::pair<std::string, std::string>>& attributes = {},
                        const std::vector<std::pair<std::string, char>>& pins = {});
