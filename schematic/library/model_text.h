// The text operations of the model text editor on a simulation model
// library (a ".lib" file of ".model" statements and ".subckt" blocks): the
// lines one definition occupies, its text shown one parameter per line,
// the text joined back into one statement with "+ " continuation lines,
// the kind-of (AKO) expansion from the definition's base, and the
// replacement of a line range of the library by a new text.
//
// Definitions are separated by convention by a line that begins with "*$".
// A definition's range holds its comment block, the statement (or the
// block up to ".ends") and what follows it up to the next separator or
// statement. The range ends at a "*$" separator, which belongs to it; a
// statement of the next definition never does, so replacing the range
// keeps that definition whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Room of the editor's text: a definition is at most this many characters
// long, line ends ("\r\n") included.
inline constexpr int kModelTextLimit = 28999;
// Line buffer of the library reader: longer lines are read in pieces of at
// most kModelLineSize - 1 bytes, each piece a line of the text.
inline constexpr int kModelLineSize = 1024;
// How far before the statement the search for its comment block starts.
inline constexpr int kModelCommentLookBack = 120;
// Longest line the joined statement is given (a longer piece keeps its own
// line).
inline constexpr int kModelJoinedLineWidth = 78;

// Message ids of the operations (texts in library.kres).
inline constexpr int kMsgModelCannotOpen = 2808;   // "Cannot open file: "
inline constexpr int kMsgModelTooLarge = 13068;    // "Model definition is too large for editor, lines truncated  "
inline constexpr int kMsgModelNoAko = 13048;       // "Definition does not have an AKO reference in it."
inline constexpr int kMsgModelNoStatement = 13047;  // "Can not find a valid model or subcircuit name."
inline constexpr int kMsgModelCannotWrite = 1034;   // "Cannot open file for writing "

// One definition as the editor shows it.
struct ModelDefinition {
  std::string text;        // every line ended by "\r\n"
  int firstLine = 0;       // first line of its range in the library (1-based)
  int lastLine = 0;        // last line of the range (first - 1: an empty range)
  bool isModel = false;    // a ".model" statement (not a subcircuit)
  bool reformatted = false;  // the statement is shown one parameter per line
  std::string name;        // the definition's name as the library has it
};

// Loads the definition whose statement is line modelLine (1-based) of
// library. With renameTo, the statement's name (and the name after
// ".ends" when it repeats it) becomes renameTo. 0, kMsgModelCannotOpen
// (nothing loaded), or kMsgModelTooLarge: the lines that would take the
// text past kModelTextLimit are left out and the rest is loaded.
int LoadModelDefinition(const char* library, int modelLine, const char* renameTo, ModelDefinition* out);

// The lines of a ".model" statement (a line beginning with "." or "+"),
// one parameter per line: the head up to the first name = value stays on
// its line, each assignment (with a following "dev" or "lot" tolerance
// clause) goes on its own line, a ")" after the last parameter too. What
// follows a ";" is comment text and stays with the piece before it. No
// line end is added; a "+" marker is dropped.
std::vector<std::string> SplitModelLine(const std::string& line);

// The editor's text as it goes into the library: carriage returns taken
// out and, when reformatted, the statement joined again (comment lines kept
// on their own lines; pieces joined by blanks, a "+ " line started before a
// piece that would take the line past kModelJoinedLineWidth and after a
// piece holding a ";" comment). Every line ends with "\n".
std::string JoinModelText(const std::string& text, bool reformatted);

// The first statement of text: its first line when that begins with ".",
// else the first line after a line break that begins with "." (empty when
// there is none). *name, when given, gets the word after the statement's
// first seven characters.
std::string FirstModelStatement(const std::string& text, std::string* name);

// The position just after the colon of the first "ako:" reference of text
// that is not comment text: a reference is a comment when its line is a
// comment line ("*") or a ";" stands before it on its line after the
// previous colon. std::string::npos when there is none.
std::size_t FindAkoReference(const std::string& text);

// The lines of text without their line ends ("\n" or "\r\n"); a last line
// without one counts too.
std::vector<std::string> ModelTextLines(const std::string& text);

// One "name = value" assignment of a definition, its tolerance clauses
// included in its text.
struct ModelParameter {
  std::string name;
  std::string text;
};

// The assignments of a definition's statement lines, in order; comment
// lines and ";" comments are left out.
std::vector<ModelParameter> ModelParameters(const std::string& text);

// Whether text already sets parameter name (any case; the name as a word
// followed by "=" or a blank).
bool SetsModelParameter(const std::string& text, const std::string& name);

// Finds a definition by name: the library path and the statement's line,
// false when there is none. The dialog searches the design's libraries.
using ModelFinder = std::function<bool(const std::string& name, std::string* library, int* line)>;

// Expands the AKO reference of text: every parameter of the base (and of
// its base, and so on, each name once) that text does not set goes on a
// line of its own after the base name. 0 with *text changed,
// kMsgModelNoAko, or the code of a base that cannot be found (3220) or
// loaded; on failure *text is left as it was.
int ExpandAkoReferences(std::string* text, const ModelFinder& find);

// Replaces lines firstLine..lastLine (1-based; lastLine = firstLine - 1
// inserts before firstLine, past the end appends) of library by text: the
// new content goes to a temporary file beside the library, every write and
// the close are checked, and only then is it renamed over the library. A
// library that does not exist is created. 0, or kMsgModelCannotOpen /
// kMsgModelCannotWrite with the library unchanged.
int ReplaceModelLines(const char* library, int firstLine, int lastLine, const std::string& text);

// Appends text to library (created when missing), through the same
// temporary-and-rename as ReplaceModelLines.
int AppendModelText(const char* library, const std::string& text);
