// The sub-commands of kstv-schtool, the schematic editor's library tool for
// tests and batch use. Each takes the arguments after its name and answers
// the program's exit code (0 success, 1 bad usage, 2 the work failed).
#pragma once

#include <string>
#include <vector>

using SchToolArgs = std::vector<std::string>;

// pkg-report <package file> [<report file>]: the plain-text report of a
// stand-alone package file, into the report file or onto standard output.
int RunPkgReport(const SchToolArgs& args);

// lib-filter <expression> [<text file>]: the lines of the file (or of
// standard input) that the description search expression selects.
int RunLibFilter(const SchToolArgs& args);

// lib-resave <library file> [<new library file>]: reads a symbol (".slb")
// or package (".plb") library and writes it back (to its own file, after a
// backup copy, or under the new name).
int RunLibResave(const SchToolArgs& args);

// lib-list <library file>...: adds the libraries to one list (found in the
// current directory, then along LIBPATH) and prints its "lib" records, then
// every name once, sorted, with the file name of its first library.
int RunLibList(const SchToolArgs& args);

// Prints "kstv-schtool: error <code>: <string-table text> <detail>" to
// standard error and answers 2.
int SchToolFail(int code, const std::string& detail);

// The design of an existing file opened through the program's registry of
// open designs, as the editor opens it (with a use the caller releases), or
// null after reporting why (*status then the exit status).
class CSchematic;
CSchematic* SchToolOpenDesign(const std::string& path, int* status);

// resave <design> <out>: reads the design's header and saves the design to
// out (pages copied unparsed, ".xrf" beside it).
int RunResave(const SchToolArgs& args);

// design-info <design>: the header as read: version, stamp, header length,
// setup flags, the local libraries and one line per page index entry.
int RunDesignInfo(const SchToolArgs& args);

// page-roundtrip <design> <page>: reads the page from its block and writes
// the block again onto standard output, as the page writer writes it.
int RunPageRoundtrip(const SchToolArgs& args);

// check-ids <design>: prints 1 when every object id on every page is unique
// and not above the design's next id (exit status 0), else 0 (status 2).
int RunCheckIds(const SchToolArgs& args);
// modlib <model library>: one line per index entry of a simulation model
// library: name, class text, class, model kind, offset and length, joined by
// tabs.
int RunModLib(const SchToolArgs& args);

// gensym <model library> <symbol index file> [<model>]: the symbol of the
// model, or with no model one symbol per model whose kind has a template,
// stored in the symbol index file.
int RunGenSym(const SchToolArgs& args);

// translate <design> <expr>: the output expression (V(OUT), I(R1), ...) in
// the netlist names of the design's alias table, read from the ".als" file
// beside it; status 2 with the error when something was not found.
int RunTranslate(const SchToolArgs& args);
