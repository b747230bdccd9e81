// The sub-commands of kstv-boardtool, one source file each; each answers
// the program's exit code (0 done, 1 usage, 2 failure).
#pragma once

#include <string>
#include <vector>

using BoardToolArgs = std::vector<std::string>;

// Prints "kstv-boardtool: " and the string-table text of code, then the
// detail, on standard error; answers 2.
int BoardToolFail(unsigned code, const std::string& detail);

// compare <board> <netlist> forward|backward: the board's netlist
// extracted and compared with the layout netlist (forward: the board is the
// side to change, backward: the netlist), and the change orders printed in
// the order they are applied, as a change-order file holds them; a netlist
// that does not open or read is told (2).
int RunCompare(const BoardToolArgs& args);

// drc <board file>: the board read whole and checked by the rule check:
// "Total Design Rule Violations: n", then each line the check logs, a
// positioned one followed by a tab and its jump-back action.
int RunDrc(const BoardToolArgs& args);

// reports <board> [kinds]: the board reports (kinds: comma-separated
// extensions, "bom" among them; every one but "bom" when none are given) written beside
// the board file, each path printed; 2 when one could not be written.
int RunReports(const BoardToolArgs& args);

// layers [<board file>]: the "*Layers" and "*LayerPairs" sections of a new
// board's layer table, after reading those of the file when one is given.
int RunLayers(const BoardToolArgs& args);

// translation <line>: the line read as a board file's "translation" line
// (its syntax errors reported on standard error), and the placement it
// gives written back as that line; 2 when the line had an error.
int RunTranslation(const BoardToolArgs& args);
// attrs <in> <out>: the "@attribute" lines (with their "display" lines)
// and "*text" records of a board file, written to out as read.
int RunAttrs(const BoardToolArgs& args);
// strokes <text> <height>: the strokes of text drawn at height from the
// origin, one "x1 y1 x2 y2" line each.
int RunStrokes(const BoardToolArgs& args);
// graphics <in> <out>: the free graphics ("*line", "*arc", "*oblong",
// "*rect" with their attribute lines) of a board file, written to out as
// read; a record the reader refuses is reported and left out (2).
int RunGraphics(const BoardToolArgs& args);
// padstacks <in> <out>: the "*padStacks" section of a board file written
// to out as read; a definition the reader refuses is reported and left out
// (2), the ones after it still read.
int RunPadstacks(const BoardToolArgs& args);
// psl <board file> <out.psl> [<library.psl>...]: the board file's padstack
// definitions, with those of each library merged in (a same-named one
// replaced), written as a padstack library; a library without definitions
// is told (2) and nothing is written.
int RunPsl(const BoardToolArgs& args);
// fp-list <library.flb>: the entries of a footprint library's index, one
// line each: name with its aliases, pin count, mounting type.
int RunFpList(const BoardToolArgs& args);
// fp-resave <library.flb> [<out.flb>]: the library saved again by its own
// writer, in place or as out; a failed save leaves the target as it was.
int RunFpResave(const BoardToolArgs& args);
// statements <in>: the autorouter statement of every "@rule" record of a
// file, one line each; a rule the reader refuses is reported and left out
// (2).
int RunStatements(const BoardToolArgs& args);
// net-repair <in> <out>: the "*net" records of a board file (segments and
// vias) repaired as after an edit and written to out; the node numbers of
// their segment ends and vias on standard output, one line per member.
int RunNetRepair(const BoardToolArgs& args);
// dsn-nets <in>: the "*net" records of a board file on standard output
// as the autorouter's design file holds them: the network section (each
// net's entry, with the file's "*netrules" for minimums, via names and net
// rules), then, when any net has copper, the wiring section.
int RunDsnNets(const BoardToolArgs& args);
// dsn-parts <in>: the components' placement section of the autorouter's
// design file, then the images made for them, on standard output.
int RunDsnParts(const BoardToolArgs& args);
// netrules <in> <out>: the "*netrules" record of a board file (classes and
// rules) written to out as read; what the reader refuses is reported and
// left out (2).
int RunNetRules(const BoardToolArgs& args);
// fp-report <library> <name> [mil|mm]: the footprint report of the
// library's footprint of that name (or alias) in mils (the default) or
// millimetres, as a ".fpr" file holds it.
int RunFpReport(const BoardToolArgs& args);
// fp-image <library> <name>: the footprint's image record of the
// autorouter's design file.
int RunFpImage(const BoardToolArgs& args);
// resave <in> <out>: the board file read whole and written again by the
// board's writer (out may be in); nothing is written when the file read
// with a fault.
int RunResave(const BoardToolArgs& args);
// apply <board.tza> <changes>: the records of a forward change-order file
// (or of compare's forward output) applied to the board in their order,
// the board saved in place, then one line per record: its result (0, or
// the string id of the failure reported on standard error) and its
// description. 2 when a record was not applied or the save failed.
int RunApply(const BoardToolArgs& args);
// netlist <in> <out.tza>: a native netlist loaded into an empty board and
// the board written as a board file; nothing is written when it did not
// load (a dropped single-pin net or a made-up footprint is reported and the
// board still written).
int RunNetlist(const BoardToolArgs& args);
// issue <board.tza>: a "*synchronized" group appended to the board's
// backward change-order file (".bco") and the schematic editor asked to
// back-annotate from it; without a link to a running schematic editor that
// is said and the answer is 2, the file written all the same.
int RunIssue(const BoardToolArgs& args);
// pour <in> <out>: every fill of the board file poured as the nets'
// connectivity check pours them and its copper written to out: a "fill"
// line (net, layer, mode, island count), then per island an "island" line
// (number, run count, 1 when the net touches it) and its "run" lines (x,
// lower y, upper y). A solid fill whose pour did not complete fails (2)
// and nothing is written.
int RunPour(const BoardToolArgs& args);
// render <board> <width> <height> <png>: the board drawn through the board
// window's canvas, fitted to a picture of width x height pixels (1 to
// 16384 each), written as a PNG file; the file is replaced only when
// written whole.
int RunRender(const BoardToolArgs& args);
// plot <board> <job> [<out dir>]: the films of the photoplot job: the
// board's aperture usages collected and the missing ones given D codes
// (from D10 up, in the board read only), then each page written as
// "<board name>.<letter><number>" (page 1 "board.g01") in out dir (the
// board's folder when none is given), its path printed once it is in
// place. A job the board lacks, or one that is no photoplot job, is told
// (2); so is the first film that fails, and no half film is left.
int RunPlot(const BoardToolArgs& args);
// drill <board> <job> [<out dir>]: the drill job's pages as Excellon files
// "<board name>.d01" ... in out dir (the board's folder when none is
// given), the board's holes recounted and the tools without a T code given
// free ones first; each file's path printed once it is in place.
int RunDrill(const BoardToolArgs& args);
// dxf <board> <layers|all> <out.dxf> [<unit> <line ends> <text>]: the
// layers named (separated by commas, matched exactly) or all layers of
// the table written into a DXF file by the board window's Export DXF
// command, its dialogs answered from these words, elevation on; unit is "inch", "mil",
// "cm" or "mm" (the default: inch), line ends "blocks", "separate" or
// "none", text "text" or "lines" (default: the settings', "blocks" and
// "text"). A name that matches no layer is told (2) and nothing written;
// the file is replaced only when written whole.
int RunDxf(const BoardToolArgs& args);
// print <board> <job|view> <out.pdf> [bw] [fit]: the board's print job of
// that name printed page by page, or the view (the board fitted into a
// board window) printed at 1 to 1 or, with fit, onto one sheet, into the
// PDF file out on the virtual printer; bw prints in black and white. A
// PDF that could not be written is not left behind (2).
int RunPrint(const BoardToolArgs& args);
