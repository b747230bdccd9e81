// The texts of the viewer's definitions: macros, displays and definition
// files (.prb). Texts with a number live in resources/definitions.kres.
#pragma once

namespace deftext {

// --- macros, as the file reader reports them (name, line, path) ---
constexpr char kMacroUnusedArgument[] = "WARNING: unused argument '%s' in macro '%s' at line %d in %s\n";
// Takes the path first and the line second, while the messages around it take the line before the
// path. Swapping the two arguments would hand an integer to "%s".
constexpr char kMacroNoMemory[] = "ERROR: insufficient memory...macros in %s after line %d ignored\n";
constexpr char kMacroMissingArgument[] = "ERROR: missing argument in macro '%s' at line %d in %s\n";
constexpr char kMacroIncompleteLine[] = "ERROR: incomplete line in macro '%s' at line %d in %s\n";
constexpr char kMacroNoDefinition[] = "ERROR: no definition for macro '%s' at line %d in %s\n";
constexpr char kMacroSyntaxError[] = "ERROR: syntax error in macro '%s' at line %d in %s\n";
constexpr char kMacroDuplicate[] = "ERROR: duplicate macro name '%s' at line %d in %s\n";
constexpr char kMacroIllegalName[] = "ERROR: illegal macro name '%s' at line %d in %s\n";
// Two integers come before the path: the length limit, then the line. A format check by the
// compiler cannot tell them apart, so their order is up to the caller. No macro name is printed
// here.
constexpr char kMacroTooLong[] = "ERROR: macro too long (> %d) at line %d in %s\n";
constexpr char kMacroMismatched[] = "ERROR: mismatched parenthesis in macro '%s' at line %d in %s\n";
// The line number comes first and the path second; there is no macro name among the arguments.
constexpr char kMacroLineTooLong[] = "ERROR: line %d too long in %s\n";

// --- macros, as the Macros dialog reports them ---
constexpr char kAddUnused[] = "WARNING: unused argument...will save anyway";
constexpr char kModifyUnused[] = "WARNING: unused argument...will update macro";
constexpr char kDialogNoMemory[] = "ERROR: insufficient memory...macro not modified";
constexpr char kDialogMissingArgument[] = "ERROR: missing argument";
constexpr char kDialogIncompleteLine[] = "ERROR: incomplete line";
constexpr char kDialogNoDefinition[] = "ERROR: no definition";
constexpr char kDialogSyntaxError[] = "ERROR: syntax error";
constexpr char kDialogExistingName[] = "ERROR: existing macro name";
constexpr char kDialogIllegalName[] = "ERROR: illegal macro name";
// The same condition has one wording for adding a macro and another, with "ERROR:", for modifying
// one, so the two constants are not interchangeable.
constexpr char kAddTooLong[] = "Macro too long";
constexpr char kModifyTooLong[] = "ERROR: macro too long";
constexpr char kDialogMismatched[] = "ERROR: mismatched parenthesis";

// --- macro expansion ---
constexpr char kExpandIncomplete[] = "Incomplete line...macro %s not evaluated";
constexpr char kExpandArgumentCount[] = "Incorrect number of arguments for macro %s";
constexpr char kExpandMissingArguments[] = "Missing arguments in macro %s";
constexpr char kExpandTooLong[] = "ERROR: The macro expansion has exceeded %d characters";
constexpr char kExpandNoMemory[] = "Insufficient memory...macro %s not evaluated";
// A "#" with no number behind it, and a number that names no trace.
constexpr char kInvalidTraceNumber[] = "Invalid trace number";
// Needs the number as an int: 7 gives "Invalid trace number #7". The text above takes no argument
// and serves where no number could be read.
constexpr char kInvalidTraceNumberN[] = "Invalid trace number #%d";

// --- displays ---
constexpr char kInsufficientMemory[] = "Insufficient memory.  Aborted!";
constexpr char kNoSuchDisplay[] = "The requested display does not exist.";
constexpr char kWrongAnalysis[] = "Wrong analysis type.";
constexpr char kNoAnalogData[] = "No analog data available.";
constexpr char kNoDigitalData[] = "No digital data available.";
// The failing count goes first and the total second: 2 and 5 give "2 out of 5 traces are
// non-existent." ApplyDisplay puts it in an OK/Cancel box, hence the closing question.
constexpr char kTracesMissing[] = "%d out of %d traces are non-existent.  Proceed?";
constexpr char kNoAxisMemory[] = "Not enough memory for another axis";
// The first "%s" is a subject made by CursorReferenceFault, such as "Analog trace for cursor 2",
// and the second is the display's name. The subject has to read well before "does not exist."
constexpr char kCursorsIgnored[] = "%s does not exist.\nIgnoring cursors for display '%s'";
// The arguments are the file, the line and the number of displays loaded before the error, in that
// order.
constexpr char kDisplayLoadError[] = "Error in %s at line %d while loading a display, only %d displays loaded";
constexpr char kDisplayWriteError[] = "Error in writing to %s file.  Aborted!";
constexpr char kAutomaticSaveFailed[] = "Automatic display saving failed\n";
constexpr char kRestoring[] = "Restoring Display %s...";
constexpr char kSavingLastSession[] = "Saving current display as LAST SESSION.  Please wait.";
constexpr char kCursorsNotRestored[] = "Cursors not restored during Monitor Waveforms";

// --- definition files ---
constexpr char kCannotOpenFile[] = "Cannot open file '%s'";
// Names the temporary file and not the .prb file, which a rewrite leaves as it was when it reports
// this.
constexpr char kCannotOpenTemporary[] = "ERROR: cannot open temporary file '%s'...file not updated";
constexpr char kNoMemoryNotUpdated[] = "ERROR: insufficient memory...zovad file not updated";
constexpr char kCannotOpenPrb[] = "ERROR: cannot open zovad file '%s'...file not updated";
// A rewrite whose new file could not take the old one's place.
constexpr char kCannotReplacePrb[] = "ERROR: cannot replace zovad file '%s'...file not updated";
constexpr char kOfferTitle[] = "Zovad - Local .PRB file does not exist";

}  // namespace deftext
