// The sub-commands of kstv-schtool, the schematic editor's library tool for
// tests and batch use. Each takes the arguments after its name and answers
// the program's exit code (0 success, 1 bad usage, 2 the work failed).
#pragma once

#include <string>
#include <vector>

#include "schematic/design/design_file.h"
#include "schematic/library/design_library_files.h"
#include "platform/window/wintypes_ui.h"

using SchToolArgs = std::vector<std::string>;

// A design read by a sub-command: its header, with its local libraries
// opened as the editor opens them.
struct SchToolDesign {
  CDesignFile file;
  CDesignLibraryFiles libraries{&file.Design()};
  // 0, kLibraryNotFound (a local library is missing: only a warning), or
  // the reader's code.
  int Read(const std::string& path) {
    file.libraries.SetFiles(&libraries);
    return file.Read(CPathName(path.c_str()));
  }
};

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

// A plain pop-up window of that size for the screen device to draw into.
HWND SchToolMakeWindow(int width, int height);

// Prints "kstv-schtool: error <code>: <string-table text> <detail>" to
// standard error and answers 2.
int SchToolFail(int code, const std::string& detail);

// The design of an existing file opened through the program's registry of
// open designs, as the editor opens it (with a use the caller releases), or
// null after reporting why (*status then the exit status).
class CSchematic;
CSchematic* SchToolOpenDesign(const std::string& path, int* status);

// "all", or page numbers separated by commas ("1,3"), into one flag per
// page, page 1 first: false for a number outside 1..pageCount or text that
// is none of these.
bool SchToolParsePages(const std::string& text, int pageCount, std::vector<int>* flags);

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

// erc <design>: the connectivity checks of every page, one line per finding
// ("code page x y text"). Exit status 0 clean, 3 warnings only (2912), 4
// errors (2911); 2 when the design or a page cannot be read.
int RunErc(const SchToolArgs& args);

// netlist <design> [sub|erc|xnf]: the simulation netlist (".cir", ".net",
// ".als" beside the design), the subcircuit file (".sub"), the electrical
// rule check (no file) or the XNF files of the FPGA designs (each in the
// folder named after its design's top) through the netlist run; one line per message item
// ("code page x y text"), "result <code>" and the run's status record
// ("status <letter> <number>"; none for a subcircuit). Exit status 0, 3
// warnings only (2453), 4 errors or aborted; 2 when the design cannot be
// opened.
// netlist <design> <format> <out>: the layout netlist of the format (its
// interface of the suite ini file, or a layout target of that name with
// out's extension) written as the editor writes it and moved to out; the
// same lines and exit status.
int RunNetlist(const SchToolArgs& args);

// backannotate <design> <format> <file> apply|discard|cancel: the change
// file applied by the back-annotation job of the format, the preview
// answered as given. Prints "code text" per message-viewer item, "result
// <code>", "fully <0|1>" and "saved" when the changed design was saved.
// Exit status 0, 4 when the run answered a code, 2 when the design or the
// file cannot be opened or the design not saved.
int RunBackAnnotate(const SchToolArgs& args);

// dxf <design> <pages|area> <out.dxf>: the drawing export of the pages
// ("all" or numbers such as "1,3") or of an area of one page
// ("page:left,top,right,bottom") into a DXF file.
int RunDxfExport(const SchToolArgs& args);

// package <design> <records> <mode>: packages the design's parts from the
// part records of the records file (in place of the layout netlist pass),
// prints every new occurrence record ("<key> <name>=<value>") and saves the
// design with them; nothing is saved when a blocking problem is met.
int RunPackage(const SchToolArgs& args);

// stl <design>: appends the default stimuli of the design's input and
// bidirectional interface ports to the design's ".stl" (a new file gets its
// header; names it defines already are not written again), then prints the
// number of those ports still without a stimulus, each reported on
// standard error. Exit status 2 when a port has no label (the others are
// written and the count printed) or a file cannot be written.
int RunStimulusFile(const SchToolArgs& args);
// par <design>: rewrites the design's ".par" with the ".param" lines of
// its optimizer parameters, when the file is there and not empty.
int RunParamFile(const SchToolArgs& args);

// analysis <design>: the circuit-file statements of the design's analysis
// set on standard output (output variables and sources in the netlist
// names of the design's alias file); exit status 2 when a statement had a
// missing or bad field.
int RunAnalysis(const SchToolArgs& args);

// findmodel <design> <name> [prefix]: the library (path, a tab, the line)
// that defines the model or subcircuit, searched in the design's library
// and include lists (names relative to the design's folder, then LIBPATH)
// and the configured netlist lines; with "prefix" also the names that
// begin with <name>, one per line. Exit status 2 when nothing was found.
int RunFindModel(const SchToolArgs& args);

// bom <netlist> [<component description file>] text|db <out>: the bill of
// materials of a layout netlist (columns and description file from the
// suite ini file's report settings; the file given replaces the
// description file) as the text report or the database records.
int RunBom(const SchToolArgs& args);

// replace <design> <old> <new> [<out>]: on every page, the instances of
// symbol old (a name, or a pattern with '?' and '*' whose new name may
// hold the same wildcards) take symbol new; the design is saved to out
// (default: over itself) and "page <number> <instances changed>" printed
// per page. Nothing is written when a page does not read cleanly or new
// names no symbol (3220).
int RunReplace(const SchToolArgs& args);
// render <design> <page> <zoom> <out.png>: the page drawn by a window device
// at the zoom (percent) into a window that shows the whole page with its
// border, saved as PNG.
int RunRender(const SchToolArgs& args);

// symbol <library> <name> [<x> <y> <rotation> <mirror>]: the symbol's size
// and origin, its extent and pin positions placed at (x, y) (default 0 0 0
// 0), the bounds of its drawing with texts and pins, and the pin check's
// result with the grid of GRIDSIZE, one line each.
int RunSymbol(const SchToolArgs& args);
// symbol-png <library> <name> <out.png>: the symbol as the symbol editor
// paints it, one pixel per unit, at a margin of 20.
int RunSymbolPng(const SchToolArgs& args);
// symbolize <design> <library> <name>: the design's block symbol, as the
// editor's Symbolize makes it, added to the library file (made when
// missing); prints "symbol <name> pins <count>".
int RunSymbolize(const SchToolArgs& args);

// symbol-dxf <library> <out.dxf> [names]: the symbol editor's DXF export of
// the named symbols (every symbol without names), their images laid out
// one page each.
int RunSymbolDxf(const SchToolArgs& args);
// symbol-print <library> <out.pdf> fit|<zoom> [names]: the symbol editor's
// print of the named symbols (every symbol without names) with their data
// sheets, each fitted on one sheet or at the zoom (10 to 1000 percent, as
// the print dialog takes it) and tiled, into the PDF file.
int RunSymbolPrint(const SchToolArgs& args);

// print <design> <pages> <zoom|fit> <out.pdf>: the pages ("all" or numbers
// joined by commas) printed on the platform's printer, at the zoom
// (percent) or each fitted onto one sheet, into the PDF file.
int RunPrint(const SchToolArgs& args);
