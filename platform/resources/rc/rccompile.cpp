// The resource compiler: lexing and parsing of resource files, the automatic
// layout of dialog controls that carry no geometry, and the C++ source that
// holds the result as constant tables.
#include "platform/resources/rc/rccompile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace kstv::rc {

namespace {

// --- the numbers a file may name ---------------------------------------------------

struct Builtin {
  const char* name;
  // Signed, since IDC_STATIC is -1. The highest style bit, 0x80000000, stays a positive number
  // where long has 64 bits; Hex() cuts values back to 32 bits when the source is written.
  long value;
};

// Window, dialog and control style bits and the standard button ids, with
// their Win32 values.
constexpr Builtin kBuiltins[] = {
    {"WS_OVERLAPPED", 0x00000000L},  {"WS_POPUP", 0x80000000L},       {"WS_CHILD", 0x40000000L},
    {"WS_MINIMIZE", 0x20000000L},    {"WS_VISIBLE", 0x10000000L},     {"WS_DISABLED", 0x08000000L},
    {"WS_CLIPSIBLINGS", 0x04000000L}, {"WS_CLIPCHILDREN", 0x02000000L}, {"WS_MAXIMIZE", 0x01000000L},
    {"WS_CAPTION", 0x00C00000L},     {"WS_BORDER", 0x00800000L},      {"WS_DLGFRAME", 0x00400000L},
    {"WS_VSCROLL", 0x00200000L},     {"WS_HSCROLL", 0x00100000L},     {"WS_SYSMENU", 0x00080000L},
    {"WS_THICKFRAME", 0x00040000L},  {"WS_GROUP", 0x00020000L},       {"WS_TABSTOP", 0x00010000L},
    {"WS_MINIMIZEBOX", 0x00020000L}, {"WS_MAXIMIZEBOX", 0x00010000L},
    {"WS_EX_DLGMODALFRAME", 0x1L},   {"WS_EX_NOPARENTNOTIFY", 0x4L},  {"WS_EX_TOPMOST", 0x8L},
    {"WS_EX_ACCEPTFILES", 0x10L},    {"WS_EX_TRANSPARENT", 0x20L},    {"WS_EX_TOOLWINDOW", 0x80L},
    {"WS_EX_WINDOWEDGE", 0x100L},    {"WS_EX_CLIENTEDGE", 0x200L},    {"WS_EX_CONTEXTHELP", 0x400L},
    {"WS_EX_CONTROLPARENT", 0x10000L}, {"WS_EX_STATICEDGE", 0x20000L},
    {"DS_ABSALIGN", 0x1L},           {"DS_SYSMODAL", 0x2L},           {"DS_3DLOOK", 0x4L},
    {"DS_FIXEDSYS", 0x8L},           {"DS_NOFAILCREATE", 0x10L},      {"DS_LOCALEDIT", 0x20L},
    {"DS_SETFONT", 0x40L},           {"DS_MODALFRAME", 0x80L},        {"DS_NOIDLEMSG", 0x100L},
    {"DS_SETFOREGROUND", 0x200L},    {"DS_CONTROL", 0x400L},          {"DS_CENTER", 0x800L},
    {"DS_CENTERMOUSE", 0x1000L},     {"DS_CONTEXTHELP", 0x2000L},
    {"BS_PUSHBUTTON", 0x0L},         {"BS_DEFPUSHBUTTON", 0x1L},      {"BS_CHECKBOX", 0x2L},
    {"BS_AUTOCHECKBOX", 0x3L},       {"BS_RADIOBUTTON", 0x4L},        {"BS_3STATE", 0x5L},
    {"BS_AUTO3STATE", 0x6L},         {"BS_GROUPBOX", 0x7L},           {"BS_USERBUTTON", 0x8L},
    {"BS_AUTORADIOBUTTON", 0x9L},    {"BS_OWNERDRAW", 0xBL},          {"BS_LEFTTEXT", 0x20L},
    {"BS_ICON", 0x40L},              {"BS_BITMAP", 0x80L},            {"BS_LEFT", 0x100L},
    {"BS_RIGHT", 0x200L},            {"BS_CENTER", 0x300L},           {"BS_TOP", 0x400L},
    {"BS_BOTTOM", 0x800L},           {"BS_VCENTER", 0xC00L},          {"BS_PUSHLIKE", 0x1000L},
    {"BS_MULTILINE", 0x2000L},       {"BS_NOTIFY", 0x4000L},          {"BS_FLAT", 0x8000L},
    {"ES_LEFT", 0x0L},               {"ES_CENTER", 0x1L},             {"ES_RIGHT", 0x2L},
    {"ES_MULTILINE", 0x4L},          {"ES_UPPERCASE", 0x8L},          {"ES_LOWERCASE", 0x10L},
    {"ES_PASSWORD", 0x20L},          {"ES_AUTOVSCROLL", 0x40L},       {"ES_AUTOHSCROLL", 0x80L},
    {"ES_NOHIDESEL", 0x100L},        {"ES_OEMCONVERT", 0x400L},       {"ES_READONLY", 0x800L},
    {"ES_WANTRETURN", 0x1000L},      {"ES_NUMBER", 0x2000L},
    {"LBS_NOTIFY", 0x1L},            {"LBS_SORT", 0x2L},              {"LBS_NOREDRAW", 0x4L},
    {"LBS_MULTIPLESEL", 0x8L},       {"LBS_OWNERDRAWFIXED", 0x10L},   {"LBS_OWNERDRAWVARIABLE", 0x20L},
    {"LBS_HASSTRINGS", 0x40L},       {"LBS_USETABSTOPS", 0x80L},      {"LBS_NOINTEGRALHEIGHT", 0x100L},
    {"LBS_MULTICOLUMN", 0x200L},     {"LBS_WANTKEYBOARDINPUT", 0x400L}, {"LBS_EXTENDEDSEL", 0x800L},
    {"LBS_DISABLENOSCROLL", 0x1000L}, {"LBS_NODATA", 0x2000L},        {"LBS_NOSEL", 0x4000L},
    {"LBS_STANDARD", 0x00A00003L},
    {"CBS_SIMPLE", 0x1L},            {"CBS_DROPDOWN", 0x2L},          {"CBS_DROPDOWNLIST", 0x3L},
    {"CBS_OWNERDRAWFIXED", 0x10L},   {"CBS_OWNERDRAWVARIABLE", 0x20L}, {"CBS_AUTOHSCROLL", 0x40L},
    {"CBS_OEMCONVERT", 0x80L},       {"CBS_SORT", 0x100L},            {"CBS_HASSTRINGS", 0x200L},
    {"CBS_NOINTEGRALHEIGHT", 0x400L}, {"CBS_DISABLENOSCROLL", 0x800L}, {"CBS_UPPERCASE", 0x2000L},
    {"CBS_LOWERCASE", 0x4000L},
    {"SS_LEFT", 0x0L},               {"SS_CENTER", 0x1L},             {"SS_RIGHT", 0x2L},
    {"SS_ICON", 0x3L},               {"SS_BLACKRECT", 0x4L},          {"SS_GRAYRECT", 0x5L},
    {"SS_WHITERECT", 0x6L},          {"SS_BLACKFRAME", 0x7L},         {"SS_GRAYFRAME", 0x8L},
    {"SS_WHITEFRAME", 0x9L},         {"SS_SIMPLE", 0xBL},             {"SS_LEFTNOWORDWRAP", 0xCL},
    {"SS_OWNERDRAW", 0xDL},          {"SS_BITMAP", 0xEL},             {"SS_ETCHEDHORZ", 0x10L},
    {"SS_ETCHEDVERT", 0x11L},        {"SS_ETCHEDFRAME", 0x12L},       {"SS_NOPREFIX", 0x80L},
    {"SS_NOTIFY", 0x100L},           {"SS_CENTERIMAGE", 0x200L},      {"SS_SUNKEN", 0x1000L},
    {"SBS_HORZ", 0x0L},              {"SBS_VERT", 0x1L},
    {"IDOK", 1},  {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5},
    {"IDYES", 6}, {"IDNO", 7},     {"IDHELP", 9},  {"IDC_STATIC", -1},
};

// The compiler's own copies of a few values from kBuiltins, for the styles it adds without being
// asked. A file's symbols are looked up in kBuiltins by name, so the two sets have to agree.
constexpr long WS_CHILD_ = 0x40000000L, WS_VISIBLE_ = 0x10000000L, WS_TABSTOP_ = 0x00010000L;
constexpr long WS_BORDER_ = 0x00800000L, WS_VSCROLL_ = 0x00200000L, WS_POPUP_ = 0x80000000L;
constexpr long WS_CAPTION_ = 0x00C00000L, WS_SYSMENU_ = 0x00080000L, DS_MODALFRAME_ = 0x80L;
constexpr long DS_SETFONT_ = 0x40L;

// What a control of a known class gets when the file gives it no style.
struct ClassDefault {
  const char* name;
  // Holds neither WS_CHILD nor WS_VISIBLE: ControlLine adds those two whether or not the file
  // gives a style.
  long style;
};
// The spelling here is the canonical one. ControlLine rewrites a matching class name to it, and
// the layout code then compares class names exactly, so a new known class needs its entry here
// first.
constexpr ClassDefault kClassDefaults[] = {
    {"Button", WS_TABSTOP_},                                  // BS_PUSHBUTTON
    {"Edit", WS_BORDER_ | WS_TABSTOP_ | 0x80L},               // ES_AUTOHSCROLL
    {"ListBox", WS_BORDER_ | WS_VSCROLL_ | WS_TABSTOP_ | 0x1L},  // LBS_NOTIFY
    {"ComboBox", WS_VSCROLL_ | WS_TABSTOP_ | 0x3L},           // CBS_DROPDOWNLIST
    {"Static", 0x0L},                                         // SS_LEFT
    {"ScrollBar", 0x0L},                                      // SBS_HORZ
};

// Menu item flags with the MF_* values.
struct Flag {
  const char* name;
  unsigned value;
};
// The words that may follow an item or popup in a menu. A line may carry several of them;
// MenuFlags ORs their values together.
constexpr Flag kMenuFlags[] = {
    {"grayed", 0x1},       {"disabled", 0x2},     {"checked", 0x8},
    {"menubarbreak", 0x20}, {"menubreak", 0x40},  {"help", 0x4000},
};
// Not in kMenuFlags because a file does not write them as flags: the keywords 'popup' and
// 'separator' set them.
constexpr unsigned MF_POPUP_ = 0x10, MF_SEPARATOR_ = 0x800;

// Key names of accelerator entries and their virtual-key codes.
struct KeyName {
  const char* name;
  unsigned vk;
};
// Several names may stand for one key. KeyCode searches this table last, after single characters,
// function keys, numpad digits and plain numbers.
constexpr KeyName kKeyNames[] = {
    {"Backspace", 0x08}, {"Back", 0x08},     {"Tab", 0x09},       {"Enter", 0x0D},
    {"Return", 0x0D},    {"Pause", 0x13},    {"Esc", 0x1B},       {"Escape", 0x1B},
    {"Space", 0x20},     {"PgUp", 0x21},     {"Prior", 0x21},     {"PgDn", 0x22},
    {"Next", 0x22},      {"End", 0x23},      {"Home", 0x24},      {"Left", 0x25},
    {"Up", 0x26},        {"Right", 0x27},    {"Down", 0x28},      {"Ins", 0x2D},
    {"Insert", 0x2D},    {"Del", 0x2E},      {"Delete", 0x2E},    {"Multiply", 0x6A},
    {"Add", 0x6B},       {"Subtract", 0x6D}, {"Decimal", 0x6E},   {"Divide", 0x6F},
};

// --- errors ----------------------------------------------------------------------------

struct Failure {
  // Thrown by value from the lexer, the parser and the layout, and caught in Compile, which turns
  // it into the one error text of the result. The first error therefore ends the run.
  std::string file;
  // 0 when the error belongs to no line, such as a file that cannot be read; Compile then leaves
  // the number out of the message.
  int line;
  std::string message;
};

// Being noreturn matters to the callers: code after a call may use a pointer or iterator that the
// check before it has just proved valid, with no else branch.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
  throw Failure{file, line, message};
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// --- lexing ---------------------------------------------------------------------------------

enum class Tk { Word, Number, String, Bar };

struct Token {
  Tk kind;
  // A number keeps its spelling here as well. Accelerators reads a key from this text, so that
  // "key 5" means the digit key and not the code 5.
  std::string text;  // words: as written; strings: the bytes after escapes
  long value = 0;    // numbers
};

struct Line {
  // The line's number in the file, counted from 1. Lines without tokens are dropped, so it cannot
  // be worked out from the position in the vector.
  int number;
  std::vector<Token> tokens;
};

// Accepts an optional minus sign, then decimal digits or 0x and hexadecimal digits, and nothing
// after them. A leading zero does not mean octal: "010" is 10. On failure *value is left alone, so
// callers may pass an uninitialised variable and look at it only after a true result.
bool ParseNumber(const std::string& s, long* value) {
  if (s.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i >= s.size()) return false;
  int base = 10;
  // Asks for at least one character after the prefix. A bare "0x" is taken as decimal instead and
  // fails at the 'x'.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  unsigned long long v = 0;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * base + static_cast<unsigned>(d);
    // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
    // cannot overflow its 64 bits. The limit applies to the magnitude, before the sign: -0x10
    // gives -16.
    if (v > 0xFFFFFFFFull) return false;
  }
  *value = negative ? -static_cast<long>(v) : static_cast<long>(v);
  return true;
}

// '+', '-' and '.' count as word characters so that "Ctrl+O" and "-1" each arrive as one token.
// The parser splits the former itself; there is no operator token for a sign.
bool WordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+' || c == '.' || c == '-';
}

// Splits the text into lines and each line into tokens. Nothing continues over a line end, neither
// a text nor a comment, so every error can name one exact line. The tokens own their strings and
// do not refer to the file's text.
std::vector<Line> Lex(const std::string& file, const std::string& text) {
  std::vector<Line> lines;
  int number = 0;
  size_t pos = 0;
  // The test allows pos to equal the size, so that a last line without a newline, or an empty
  // file, still passes through the loop; the check at the bottom ends it there.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++number;
    Line line{number, {}};
    size_t i = pos;
    while (i < end) {
      char c = text[i];
      // Skipping '\r' lets files with CR LF line ends read the same as those with plain newlines.
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '#') {
        // A comment runs to the end of the line. A '#' inside quotes does not get here, because
        // the text branch has already consumed it.
        break;
      } else if (c == '|') {
        line.tokens.push_back({Tk::Bar, "|"});
        ++i;
      } else if (c == '"') {
        std::string s;
        ++i;
        bool closed = false;
        while (i < end) {
          char d = text[i++];
          if (d == '"') {
            closed = true;
            break;
          }
          if (d != '\\') {
            s += d;
            continue;
          }
          // A backslash as the last character of the line has nothing to escape. Leaving with
          // closed still false leads to the "text not closed" error below.
          if (i >= end) break;
          char e = text[i++];
          switch (e) {
            case 'n': s += '\n'; break;
            case 't': s += '\t'; break;
            case 'r': s += '\r'; break;
            case '\\': s += '\\'; break;
            case '"': s += '"'; break;
            case 'x': {
              int v = 0, digits = 0;
              // Takes two digits at most, so that what follows stays ordinary text: \x41B is 'A'
              // followed by 'B'.
              while (i < end && digits < 2 && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                char h = text[i++];
                v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                ++digits;
              }
              if (digits == 0) Fail(file, number, "\\x needs one or two hexadecimal digits");
              // The text is later written out as a C string literal, where a NUL would look like
              // the end of the text to a reader that goes by the terminator.
              if (v == 0) Fail(file, number, "a text cannot hold a NUL character");
              s += static_cast<char>(v);
              break;
            }
            default:
              Fail(file, number, std::string("unknown escape \\") + e + " in a text");
          }
        }
        if (!closed) Fail(file, number, "text not closed by '\"' on its line");
        line.tokens.push_back({Tk::String, s});
      } else if (WordChar(c)) {
        size_t start = i;
        while (i < end && WordChar(text[i])) ++i;
        std::string w = text.substr(start, i - start);
        long v = 0;
        // Anything that begins with a digit or '-' has to be a number as a whole. A symbol or
        // keyword can therefore not start with a digit, and a slip such as "12ab" is reported here
        // and not as an unknown symbol later.
        if ((std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-')) {
          if (!ParseNumber(w, &v)) Fail(file, number, "'" + w + "' is not a number");
          line.tokens.push_back({Tk::Number, w, v});
        } else {
          line.tokens.push_back({Tk::Word, w});
        }
      } else {
        Fail(file, number, std::string("unexpected character '") + c + "'");
      }
    }
    // Blank and comment lines are dropped. Statement and the block readers rely on this: they look
    // at a line's first token without testing for null.
    if (!line.tokens.empty()) lines.push_back(std::move(line));
    pos = end + 1;
    if (end == text.size()) break;
  }
  return lines;
}

// --- what a file declares ------------------------------------------------------------------

struct Name {
  // Tells which of the two forms the name has; the other field keeps its default. A text and a
  // number never compare as the same name, so "100" in quotes and plain 100 are two resources.
  bool isText = false;
  long id = 0;
  std::string text;
  std::string Show() const { return isText ? "\"" + text + "\"" : std::to_string(id); }
  bool Same(const Name& o) const { return isText == o.isText && (isText ? SameNoCase(text, o.text) : id == o.id); }
};

// Where a thing was first declared, kept for the message about a second declaration and, for a
// dialog, for errors that turn up only during layout.
struct Where {
  std::string file;
  int line = 0;
};

struct MenuItem {
  unsigned flags = 0;
  long id = 0;
  std::string text;
  // Filled for popups, to any depth. FlattenMenu later turns the tree into one array and uses the
  // number of children to keep its shape.
  std::vector<MenuItem> children;
};

struct Menu {
  Name name;
  Where where;
  std::vector<MenuItem> items;
};

struct Accel {
  unsigned fVirt;
  unsigned key;
  long cmd;
  // Kept so that a second entry for the same key can name the line of the first.
  int line;
};

struct AccelTable {
  Name name;
  Where where;
  std::vector<Accel> entries;
};

struct Control {
  std::string cls;
  // -1 marks a control without an id of its own, as IDC_STATIC does. The checks for duplicate ids
  // look only at ids above 0, so many controls may share -1 or 0.
  long id = -1;
  std::string text;
  long style = 0;
  long exStyle = 0;
  bool placed = false;  // "at" given
  bool sized = false;   // "size" given (or "at")
  int x = 0, y = 0, cx = 0, cy = 0;
  // Separate from the text, so that an empty label still counts as a label and takes up the label
  // column.
  bool labelled = false;
  std::string label;
  int line = 0;
};

// The automatic layout's tree: the dialog's body is a stack of its
// controls and blocks in file order; a block is a row (side by side), a
// column (a stack inside a row), a grid (cells in a number of columns) or a
// group (a group box around a stack).
struct LayoutNode {
  enum Kind { kLeaf, kStack, kRow, kGrid, kGroup };
  Kind kind = kStack;
  // An index into Dialog::controls and not a pointer, because that vector keeps growing while the
  // tree is being built.
  int control = -1;  // a leaf's control; a group's frame (a group box control)
  int columns = 0;   // a grid's
  std::vector<LayoutNode> children;
  // Measured: the width and height the node needs, the label column of a
  // stack, the label and field columns of a grid.
  int w = 0, h = 0;
  int labelCol = 0;
  std::vector<int> gridLabel, gridField, gridRowH;
};

struct Dialog {
  Name name;
  Where where;
  std::string caption;
  bool hasFont = false;
  std::string font;
  int pointSize = 0;
  // Without a 'style' line Generate uses a popup with caption, system menu and modal frame. A
  // 'style' line replaces that default as a whole, so the fact that one was given has to be
  // remembered apart from its value.
  bool hasStyle = false;
  long style = 0, clearStyle = 0;
  long exStyle = 0;
  // Without a 'size' line, Layouter::Run computes cx and cy and writes them back into the dialog.
  bool hasPos = false, hasSize = false;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::vector<Control> controls;
  LayoutNode body;
};

struct Image {
  Name name;
  Where where;
  int kind;  // ImageKind values: 1 icon, 2 bitmap, 3 cursor
  std::string bytes;
  int hotX = 0, hotY = 0;
};

// A toolbar: its buttons' command ids (0 for a separator); its image strip
// is the bitmap of the same name.
struct Toolbar {
  Name name;
  Where where;
  int imageW = 16, imageH = 15;
  std::vector<long> ids;
};

struct Unit {
  // Maps keep the ids in order, so the generated tables are sorted by id whatever the order in the
  // files. The value pairs the text with its place, for messages about duplicates.
  std::map<long, std::pair<std::string, Where>> strings;
  std::map<long, std::pair<std::string, Where>> defaultStrings;  // "strings defaults": a program may replace them
  std::map<long, std::pair<std::string, Where>> moduleStrings;   // "strings module": found through the module's handle
  std::vector<Menu> menus;
  std::vector<AccelTable> accels;
  std::vector<Dialog> dialogs;
  std::vector<Image> images;
  // Each toolbar also adds its image strip to images as a bitmap of the same name; ToolbarBlock
  // enters both together.
  std::vector<Toolbar> toolbars;
};

// --- parsing -------------------------------------------------------------------------------------

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ReadWhole(const std::string& path, std::string* out) {
  // Binary mode, since PNG files come through here too and their bytes must arrive unchanged. An
  // empty file counts as read and gives an empty string.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return !in.bad();
}

// Reads resource files into a Unit. File() lexes one file and hands its lines to Statement, which
// handles one statement at a time; block statements go on to consume lines through the shared
// index up to their 'end'. file_ and line_ hold the current place for Error, so whatever moves to
// another file or line must set them. One parser serves all files of a run, so symbols carry over
// from one file to the next.
class Parser {
 public:
  Parser(Unit* unit, std::vector<std::string>* deps) : unit_(unit), deps_(deps) {
    // Entered in symbols_ but not in defined_: a built-in has no place in a file, and Define words
    // its message accordingly.
    for (const Builtin& b : kBuiltins) symbols_[b.name] = b.value;
  }

  void File(const std::string& path, const std::string& fromFile, int fromLine) {
    // The stack holds the files now being read, from the outermost to the current one. Only a file
    // that is still open is refused; the comparison is by path text.
    if (std::find(stack_.begin(), stack_.end(), path) != stack_.end())
      Fail(fromFile, fromLine, "'" + path + "' includes itself");
    std::string text;
    if (!ReadWhole(path, &text)) {
      // An empty fromFile means the file was named to Compile and not by an 'include' line, so
      // there is no including line to blame.
      if (fromFile.empty()) Fail(path, 0, "cannot read the file");
      Fail(fromFile, fromLine, "cannot read '" + path + "'");
    }
    deps_->push_back(path);
    stack_.push_back(path);
    file_ = path;
    // Must stay alive until the loop is done: the cursors and token pointers used while parsing
    // point into this vector.
    std::vector<Line> lines = Lex(path, text);
    size_t i = 0;
    while (i < lines.size()) Statement(lines, &i);
    stack_.pop_back();
    // Puts back the name of the including file, so that its relative paths and messages are right
    // again. The line number is restored by the caller, in Statement.
    if (!stack_.empty()) file_ = stack_.back();
  }

 private:
  Unit* unit_;
  std::vector<std::string>* deps_;
  // Looked up with the exact spelling, unlike keywords, which compare without case.
  std::map<std::string, long> symbols_;
  std::map<std::string, Where> defined_;
  std::vector<std::string> stack_;
  std::string file_;
  int line_ = 0;

  [[noreturn]] void Error(const std::string& message) { Fail(file_, line_, message); }

  // Tokens of one line, read left to right.
  struct Cursor {
    const Line* line;
    // Index of the next unread token. Functions that take the cursor by const reference only look;
    // those that take it by plain reference consume what they accept.
    size_t at = 0;
    bool Done() const { return at >= line->tokens.size(); }
    const Token* Peek() const { return Done() ? nullptr : &line->tokens[at]; }
  };

  // Wording for "found ..." in messages. A null token means the line has run out, which is why
  // callers may pass the result of Peek() directly.
  static std::string Describe(const Token* t) {
    if (!t) return "the end of the line";
    switch (t->kind) {
      case Tk::String: return "a text";
      case Tk::Bar: return "'|'";
      default: return "'" + t->text + "'";
    }
  }

  // Looks at the next token without consuming it, so the caller advances. A quoted text never
  // matches, so a text that happens to read "style" is not mistaken for the keyword.
  bool IsWord(const Cursor& c, const char* w) const {
    const Token* t = c.Peek();
    return t && t->kind == Tk::Word && SameNoCase(t->text, w);
  }

  void ExpectEnd(const Cursor& c) {
    if (!c.Done()) Error("unexpected " + Describe(c.Peek()) + " at the end of the line");
  }

  // Takes a text token and moves past it. What names the expected thing in the error message.
  std::string String(Cursor& c, const char* what) {
    const Token* t = c.Peek();
    if (!t || t->kind != Tk::String) Error(std::string("expected ") + what + " (a text in quotes), found " + Describe(t));
    ++c.at;
    return t->text;
  }

  // Takes a number, or a word that has to be a symbol already known at this point: built-in, from
  // 'define' or from an included header. Definitions must therefore come before their use.
  long Value(Cursor& c, const char* what) {
    const Token* t = c.Peek();
    if (!t || (t->kind != Tk::Number && t->kind != Tk::Word))
      Error(std::string("expected ") + what + ", found " + Describe(t));
    ++c.at;
    if (t->kind == Tk::Number) return t->value;
    auto it = symbols_.find(t->text);
    if (it == symbols_.end()) Error("unknown symbol '" + t->text + "'");
    return it->second;
  }

  // Both bounds are allowed values. The check comes after the symbol has been resolved, so it
  // covers "define X 70000" used as an id just as it covers the number itself.
  long Ranged(Cursor& c, const char* what, long lo, long hi) {
    long v = Value(c, what);
    if (v < lo || v > hi)
      Error(std::string(what) + " " + std::to_string(v) + " is out of range " + std::to_string(lo) + ".." +
            std::to_string(hi));
    return v;
  }

  // term ('|' term)*, term = ['not'] value: the bits to set and to clear.
  void Expr(Cursor& c, long* set, long* clear) {
    *set = 0;
    *clear = 0;
    // Reads on only after a '|', so other clauses may follow on the same line. 'not' applies to a
    // single term: "WS_GROUP | not WS_TABSTOP" sets 0x20000 and asks to clear 0x10000. The caller
    // decides what the cleared bits are taken from.
    for (;;) {
      bool negate = false;
      if (IsWord(c, "not")) {
        negate = true;
        ++c.at;
      }
      long v = Value(c, "a style value");
      (negate ? *clear : *set) |= v;
      const Token* t = c.Peek();
      if (!t || t->kind != Tk::Bar) break;
      ++c.at;
    }
  }

  Name ResName(Cursor& c) {
    Name n;
    const Token* t = c.Peek();
    if (t && t->kind == Tk::String) {
      ++c.at;
      if (t->text.empty()) Error("a resource name cannot be empty");
      n.isText = true;
      n.text = Upper(t->text);  // names compare without case; kept in one case
      return n;
    }
    // Starts at 1 because 0 is what NameInit writes in the number's place when the name is a text.
    n.id = Ranged(c, "a resource id", 1, 0xFFFF);
    return n;
  }

  // Gives the next line of a block and makes it the current one for messages. At the end of the
  // file the line is set back to the one that opened the block, since that is where the missing
  // 'end' can be traced from. The index runs over one file's lines, so a block has to close in the
  // file that opened it.
  Line const* Next(const std::vector<Line>& lines, size_t* i, const char* block, int openLine) {
    if (*i >= lines.size()) {
      line_ = openLine;
      Error(std::string("'") + block + "' block has no 'end'");
    }
    const Line* l = &lines[(*i)++];
    line_ = l->number;
    return l;
  }

  // The word has to stand alone. "end x" does not close a block and is reported by the block's own
  // keyword check.
  static bool IsEnd(const Line& l) {
    return l.tokens.size() == 1 && l.tokens[0].kind == Tk::Word && SameNoCase(l.tokens[0].text, "end");
  }

  // Consumes one statement: a single line, or a whole block with its 'end'. Duplicate names are
  // checked before a block's body is read, while line_ still points at the opening line.
  void Statement(const std::vector<Line>& lines, size_t* i) {
    const Line& l = lines[(*i)++];
    line_ = l.number;
    Cursor c{&l};
    const Token* t = c.Peek();
    if (t->kind != Tk::Word) Error("expected a keyword at the start of the line, found " + Describe(t));
    std::string kw = t->text;
    ++c.at;
    if (SameNoCase(kw, "define")) {
      const Token* n = c.Peek();
      if (!n || n->kind != Tk::Word) Error("expected a symbol name after 'define'");
      ++c.at;
      long v = Value(c, "a value");
      ExpectEnd(c);
      // The value was resolved when the line was read, so a symbol defined through another one
      // holds a plain number and no reference to it.
      Define(n->text, v);
    } else if (SameNoCase(kw, "include")) {
      std::string path = String(c, "a file name");
      ExpectEnd(c);
      // A relative name starts from the directory of the file that holds the 'include' line, not
      // from the directory the compiler runs in.
      std::string full = path.size() && path[0] == '/' ? path : DirOf(file_) + path;
      if (full.size() > 2 && (full.substr(full.size() - 2) == ".h" || full.substr(full.size() - 4) == ".hpp"))
        Header(full);
      else {
        // A copy is needed: File() takes the including file's name by reference and overwrites
        // file_ as soon as it starts. It puts file_ back itself but leaves line_ at the included
        // file's last line, hence the restoring below.
        std::string keep = file_;
        int keepLine = line_;
        File(full, keep, keepLine);
        file_ = keep;
        line_ = keepLine;
      }
    } else if (SameNoCase(kw, "strings")) {
      // 'defaults' and 'module' exclude each other. A plain 'strings' block has neither word and
      // fills the ordinary table.
      bool defaults = IsWord(c, "defaults");
      bool own = !defaults && IsWord(c, "module");
      if (defaults || own) ++c.at;
      ExpectEnd(c);
      Strings(lines, i, l.number, defaults, own);
    } else if (SameNoCase(kw, "menu")) {
      Menu m;
      m.name = ResName(c);
      ExpectEnd(c);
      m.where = {file_, l.number};
      for (const Menu& o : unit_->menus)
        if (o.name.Same(m.name)) Error("menu " + m.name.Show() + " is already defined at " + o.where.file + ":" + std::to_string(o.where.line));
      MenuItems(lines, i, l.number, "menu", &m.items);
      unit_->menus.push_back(std::move(m));
    } else if (SameNoCase(kw, "accelerators")) {
      AccelTable a;
      a.name = ResName(c);
      ExpectEnd(c);
      a.where = {file_, l.number};
      for (const AccelTable& o : unit_->accels)
        if (o.name.Same(a.name)) Error("accelerators " + a.name.Show() + " are already defined at " + o.where.file + ":" + std::to_string(o.where.line));
      Accelerators(lines, i, l.number, &a);
      unit_->accels.push_back(std::move(a));
    } else if (SameNoCase(kw, "dialog")) {
      Dialog d;
      d.name = ResName(c);
      ExpectEnd(c);
      d.where = {file_, l.number};
      for (const Dialog& o : unit_->dialogs)
        if (o.name.Same(d.name)) Error("dialog " + d.name.Show() + " is already defined at " + o.where.file + ":" + std::to_string(o.where.line));
      DialogBody(lines, i, l.number, &d);
      unit_->dialogs.push_back(std::move(d));
    } else if (SameNoCase(kw, "icon") || SameNoCase(kw, "bitmap") || SameNoCase(kw, "cursor")) {
      // The numbers are the indexes of kKinds in Generate, so the two have to change together.
      ImageEntry(c, SameNoCase(kw, "icon") ? 1 : SameNoCase(kw, "bitmap") ? 2 : 3, kw);
    } else if (SameNoCase(kw, "toolbar")) {
      ToolbarBlock(lines, i, c);
    } else if (SameNoCase(kw, "end")) {
      Error("'end' without a block to close");
    } else {
      Error("unknown keyword '" + kw + "'");
    }
  }

  void Define(const std::string& name, long v) {
    auto it = symbols_.find(name);
    // Repeating a definition with the same value is allowed, so two files of one run may both
    // state it. A different value is an error, also against a built-in name.
    if (it != symbols_.end() && it->second != v) {
      auto d = defined_.find(name);
      std::string at = d == defined_.end() ? "as a built-in name" : "at " + d->second.file + ":" + std::to_string(d->second.line);
      Error("'" + name + "' is already defined " + at + " with another value");
    }
    symbols_[name] = v;
    defined_[name] = {file_, line_};
  }

  // A C/C++ header: its "#define NAME number" lines and its one-line
  // constants "constexpr <type> NAME = number;" give symbols; every other
  // line is left alone.
  void Header(const std::string& path) {
    // The header is read line by line without a preprocessor: conditions such as #ifdef have no
    // effect here, and lines that do not fit the two forms are passed over without a message.
    std::string text;
    if (!ReadWhole(path, &text)) Error("cannot read '" + path + "'");
    deps_->push_back(path);
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
      std::istringstream words(row);
      std::string hash, name, value;
      // Needs three words, so an include guard such as "#define NAME" with no value is skipped
      // here.
      if (!(words >> hash >> name >> value)) continue;
      if (hash == "constexpr" && !ConstantLine(row, &name, &value)) continue;
      if (hash != "#define" && hash != "constexpr") continue;
      while (value.size() > 2 && value.front() == '(' && value.back() == ')') value = value.substr(1, value.size() - 2);
      // Integer suffixes go, so "100UL" reads as 100. None of these letters is a hexadecimal
      // digit, so 0x10u does not lose part of its value.
      while (!value.empty() && (value.back() == 'L' || value.back() == 'U' || value.back() == 'l' || value.back() == 'u'))
        value.pop_back();
      long v;
      // A name that is already known keeps its value, without an error. A header can thus be
      // included for its ids even if it repeats a built-in name. Values that are no plain number,
      // such as another macro's name, give no symbol.
      if (ParseNumber(value, &v) && !symbols_.count(name)) symbols_[name] = v;
    }
  }

  // "constexpr <type> NAME = value;" (the type one word): the name and the value text.
  static bool ConstantLine(const std::string& row, std::string* name, std::string* value) {
    // Splits at white space, so the '=' has to stand apart and the type has to be one word.
    // "constexpr int NAME = 1001;  // note" gives NAME and 1001. With "constexpr unsigned int A =
    // 5;" the fourth word is A and not '=', and the line is refused.
    std::istringstream words(row);
    std::string keyword, type, eq, rest;
    if (!(words >> keyword >> type >> *name >> eq >> *value) || eq != "=") return false;
    if (value->empty() || value->back() != ';') return false;
    value->pop_back();
    // After the semicolon only a // comment may follow. A second statement on the line makes it
    // unfit.
    return !(words >> rest) || rest.rfind("//", 0) == 0;
  }

  void Strings(const std::vector<Line>& lines, size_t* i, int open, bool defaults, bool own) {
    for (;;) {
      const Line* l = Next(lines, i, "strings", open);
      if (IsEnd(*l)) return;
      Cursor c{l};
      long id = Ranged(c, "a string id", 0, 0xFFFF);
      std::string text = String(c, "the string's text");
      ExpectEnd(c);
      // All three tables are searched, so an id may occur in just one of them within a run,
      // whichever kind of block it stands in.
      for (const auto* table : {&unit_->strings, &unit_->defaultStrings, &unit_->moduleStrings}) {
        auto it = table->find(id);
        if (it != table->end())
          Error("string " + std::to_string(id) + " is already defined at " + it->second.second.file + ":" +
                std::to_string(it->second.second.line));
      }
      (own ? unit_->moduleStrings : defaults ? unit_->defaultStrings : unit_->strings)[id] = {text,
                                                                                         Where{file_, l->number}};
    }
  }

  unsigned MenuFlags(Cursor& c) {
    unsigned flags = 0;
    // Takes everything up to the end of the line and rejects what it does not know, which is why
    // its callers need no ExpectEnd.
    while (!c.Done()) {
      const Token* t = c.Peek();
      bool known = false;
      if (t->kind == Tk::Word)
        for (const Flag& f : kMenuFlags)
          if (SameNoCase(t->text, f.name)) {
            flags |= f.value;
            known = true;
          }
      if (!known) Error("unknown menu item flag " + Describe(t) + " (checked, grayed, disabled, menubreak, menubarbreak, help)");
      ++c.at;
    }
    return flags;
  }

  // Reads items up to the 'end' of this menu or popup. For a popup it calls itself with the same
  // line index, so when the inner call returns, the index already stands after the popup's own
  // 'end'.
  void MenuItems(const std::vector<Line>& lines, size_t* i, int open, const char* block, std::vector<MenuItem>* out) {
    for (;;) {
      const Line* l = Next(lines, i, block, open);
      if (IsEnd(*l)) return;
      Cursor c{l};
      MenuItem m;
      if (IsWord(c, "item")) {
        ++c.at;
        m.text = String(c, "the item's text");
        m.id = Ranged(c, "a command id", 0, 0xFFFF);
        m.flags = MenuFlags(c);
      } else if (IsWord(c, "separator")) {
        ++c.at;
        ExpectEnd(c);
        m.flags = MF_SEPARATOR_;
      } else if (IsWord(c, "popup")) {
        ++c.at;
        m.text = String(c, "the popup's text");
        m.flags = MenuFlags(c) | MF_POPUP_;
        // The popup's line is passed as the opening line, so that a missing 'end' is reported for
        // the innermost block still open.
        MenuItems(lines, i, l->number, "popup", &m.children);
      } else {
        Error("expected 'item', 'separator', 'popup' or 'end' in a menu, found " + Describe(c.Peek()));
      }
      out->push_back(std::move(m));
    }
  }

  unsigned KeyCode(const std::string& name) {
    // Has to come first: "F" is the letter and no incomplete function key, and "5" is the digit
    // key with code 0x35. To give a code as a number, write it with two or more characters, such
    // as 0x0D.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
      return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
      long n;
      // F1 to F24 map to 0x70 to 0x87, so F5 is 0x74. A number outside the range falls through to
      // the other forms and ends as an unknown key.
      if (ParseNumber(name.substr(1), &n) && n >= 1 && n <= 24) return 0x70 + static_cast<unsigned>(n) - 1;
    }
    if (name.size() == 7 && SameNoCase(name.substr(0, 6), "Numpad") && std::isdigit(static_cast<unsigned char>(name[6])))
      return 0x60 + static_cast<unsigned>(name[6] - '0');
    long v;
    if (ParseNumber(name, &v) && v > 0 && v < 0x100) return static_cast<unsigned>(v);
    // Nothing is returned after this loop because Error does not come back.
    for (const KeyName& k : kKeyNames)
      if (SameNoCase(name, k.name)) return k.vk;
    Error("unknown key '" + name + "'");
  }

  void Accelerators(const std::vector<Line>& lines, size_t* i, int open, AccelTable* a) {
    // The bits of an accelerator's fVirt field, with their Win32 values.
    constexpr unsigned kVirt = 0x01, kNoInvert = 0x02, kShift = 0x04, kControl = 0x08, kAlt = 0x10;
    for (;;) {
      const Line* l = Next(lines, i, "accelerators", open);
      if (IsEnd(*l)) return;
      Cursor c{l};
      Accel e{0, 0, 0, l->number};
      if (IsWord(c, "key")) {
        ++c.at;
        const Token* t = c.Peek();
        if (!t || t->kind == Tk::String || t->kind == Tk::Bar) Error("expected a key such as Ctrl+O or F5, found " + Describe(t));
        ++c.at;
        std::string spec = t->text;
        e.fVirt = kVirt;
        size_t start = 0;
        for (;;) {
          // Splits off one modifier per turn: "Ctrl+Shift+S" gives Ctrl, then Shift, and leaves S
          // from start on.
          size_t plus = spec.find('+', start);
          // A '+' at the very end is not a separator, so what is left for KeyCode holds at least
          // one character.
          if (plus == std::string::npos || plus == spec.size() - 1) break;
          std::string mod = spec.substr(start, plus - start);
          if (SameNoCase(mod, "Ctrl") || SameNoCase(mod, "Control"))
            e.fVirt |= kControl;
          else if (SameNoCase(mod, "Shift"))
            e.fVirt |= kShift;
          else if (SameNoCase(mod, "Alt"))
            e.fVirt |= kAlt;
          else
            Error("unknown modifier '" + mod + "' (Ctrl, Shift, Alt)");
          start = plus + 1;
        }
        e.key = KeyCode(spec.substr(start));
      } else if (IsWord(c, "char")) {
        ++c.at;
        std::string ch = String(c, "the character");
        if (ch.size() != 1) Error("a character accelerator takes exactly one character");
        // The character's byte value, without the kVirt bit. That bit alone tells 'char "A"' from
        // 'key A', since both have the key value 0x41.
        e.key = static_cast<unsigned char>(ch[0]);
      } else {
        Error("expected 'key', 'char' or 'end' in accelerators, found " + Describe(c.Peek()));
      }
      e.cmd = Ranged(c, "a command id", 0, 0xFFFF);
      while (!c.Done()) {
        if (IsWord(c, "noinvert"))
          e.fVirt |= kNoInvert;
        else if (IsWord(c, "alt") && !(e.fVirt & kVirt))
          e.fVirt |= kAlt;
        else
          Error("unexpected " + Describe(c.Peek()) + " after the command id");
        ++c.at;
      }
      // noinvert is left out of the comparison, because it does not change which keystroke is
      // meant. The kVirt bit stays in, so a character and a virtual key with the same number are
      // two entries.
      for (const Accel& o : a->entries)
        if (o.key == e.key && (o.fVirt & ~kNoInvert) == (e.fVirt & ~kNoInvert))
          Error("the same key is already given at line " + std::to_string(o.line));
      a->entries.push_back(e);
    }
  }

  int Short(Cursor& c, const char* what, long lo) {
    // The upper bound is that of a signed 16-bit number. The lower one comes from the caller:
    // -0x8000 for coordinates, 0 for control sizes, 1 where zero makes no sense.
    return static_cast<int>(Ranged(c, what, lo, 0x7FFF));
  }

  void DialogBody(const std::vector<Line>& lines, size_t* i, int open, Dialog* d) {
    BlockBody(lines, i, open, d, &d->body, "dialog");
  }

  // The lines of the dialog (block "dialog") or of one of its layout blocks
  // up to their "end"; the dialog's own keywords only at its top.
  void BlockBody(const std::vector<Line>& lines, size_t* i, int open, Dialog* d, LayoutNode* node, const char* block) {
    // The dialog's own node is recognised by its address. Inner nodes are local variables of the
    // calls that read them and cannot be it.
    const bool top = node == &d->body;
    for (;;) {
      const Line* l = Next(lines, i, block, open);
      if (IsEnd(*l)) {
        // An empty dialog is allowed; an empty row, column, grid or group is an error. A nested
        // block counts as content, since it has passed this check itself.
        if (!top && node->children.empty()) Error(std::string("the '") + block + "' block holds no control");
        return;
      }
      Cursor c{l};
      const Token* t = c.Peek();
      if (t->kind != Tk::Word) Error("expected a dialog keyword, found " + Describe(t));
      std::string kw = t->text;
      ++c.at;
      if (SameNoCase(kw, "control")) {
        Control k = ControlLine(c, *d);
        // Only the dialog's top level skips placed controls during layout. Rows, grids and inner
        // stacks would put the control somewhere else.
        if (k.placed && !top) Error("a control with 'at' keeps its own place; it cannot stand in a '" + std::string(block) + "' block");
        ExpectEnd(c);
        // Controls go into one flat list in file order, and the tree refers to them by index. The
        // push has to come first, as the leaf takes the index of the last element.
        d->controls.push_back(std::move(k));
        LayoutNode leaf;
        leaf.kind = LayoutNode::kLeaf;
        leaf.control = static_cast<int>(d->controls.size()) - 1;
        node->children.push_back(std::move(leaf));
        continue;
      }
      if (SameNoCase(kw, "row") || SameNoCase(kw, "column") || SameNoCase(kw, "grid") || SameNoCase(kw, "group")) {
        LayoutNode inner;
        int openLine = l->number;
        if (SameNoCase(kw, "row")) {
          inner.kind = LayoutNode::kRow;
        } else if (SameNoCase(kw, "column")) {
          inner.kind = LayoutNode::kStack;
        } else if (SameNoCase(kw, "grid")) {
          inner.kind = LayoutNode::kGrid;
          // At least 1, which the grid code depends on: it divides by the number of columns.
          inner.columns = Short(c, "a number of columns", 1);
        } else {
          inner.kind = LayoutNode::kGroup;
          // A group owns a control of its own, the box around it. It enters the list before the
          // block's contents are read, so it comes ahead of them in file order.
          Control frame;
          frame.line = line_;
          frame.cls = "Button";
          frame.text = String(c, "the group box's text");
          // The id is optional; without one the frame keeps -1.
          if (!c.Done()) frame.id = Ranged(c, "a control id", -1, 0xFFFF);
          if (frame.id > 0)
            for (const Control& o : d->controls)
              if (o.id == frame.id)
                Error("control id " + std::to_string(frame.id) + " is already used at line " + std::to_string(o.line));
          frame.style = WS_CHILD_ | WS_VISIBLE_ | 0x7L;  // BS_GROUPBOX
          d->controls.push_back(std::move(frame));
          inner.control = static_cast<int>(d->controls.size()) - 1;
        }
        ExpectEnd(c);
        std::string name = Lower(kw);
        // Reads the inner block with its own node but the same dialog, so the check for duplicate
        // ids covers controls at all depths. The node is moved into its parent only when complete.
        BlockBody(lines, i, openLine, d, &inner, name.c_str());
        node->children.push_back(std::move(inner));
        continue;
      }
      if (!top)
        Error("unknown keyword '" + kw + "' in a '" + std::string(block) + "' block (control, row, column, grid, group)");
      if (SameNoCase(kw, "caption")) {
        d->caption = String(c, "the caption");
      } else if (SameNoCase(kw, "font")) {
        d->font = String(c, "the font's name");
        d->pointSize = Short(c, "a point size", 1);
        d->hasFont = true;
      } else if (SameNoCase(kw, "style")) {
        Expr(c, &d->style, &d->clearStyle);
        d->hasStyle = true;
      } else if (SameNoCase(kw, "exstyle")) {
        long clear;
        Expr(c, &d->exStyle, &clear);
        // An extended style has no default, so the 'not' terms take effect only on bits named in
        // the same line.
        d->exStyle &= ~clear;
      } else if (SameNoCase(kw, "position")) {
        d->x = Short(c, "x", -0x8000);
        d->y = Short(c, "y", -0x8000);
        d->hasPos = true;
      } else if (SameNoCase(kw, "size")) {
        d->cx = Short(c, "a width", 1);
        d->cy = Short(c, "a height", 1);
        d->hasSize = true;
      } else {
        Error("unknown dialog keyword '" + kw +
              "' (caption, font, style, exstyle, position, size, control, row, column, grid, group)");
      }
      ExpectEnd(c);
    }
  }

  // Reads class, id and an optional text in that order, then clauses in any order. A clause given
  // twice keeps its last value. The style is put together at the end, when all clauses are known.
  Control ControlLine(Cursor& c, const Dialog& d) {
    Control k;
    k.line = line_;
    const Token* t = c.Peek();
    if (!t || (t->kind != Tk::Word && t->kind != Tk::String)) Error("expected a control class, found " + Describe(t));
    ++c.at;
    k.cls = t->text;
    if (k.cls.empty()) Error("a control class cannot be empty");
    // A class outside the table is kept as written and gets no default style and the general
    // fallback size.
    for (const ClassDefault& cd : kClassDefaults)
      if (SameNoCase(k.cls, cd.name)) k.cls = cd.name;  // one spelling for the known classes
    k.id = Ranged(c, "a control id", -1, 0xFFFF);
    if (k.id > 0)
      for (const Control& o : d.controls)
        if (o.id == k.id) Error("control id " + std::to_string(k.id) + " is already used at line " + std::to_string(o.line));
    if (c.Peek() && c.Peek()->kind == Tk::String) k.text = String(c, "the text");
    bool styled = false;
    long set = 0, clear = 0;
    while (!c.Done()) {
      if (IsWord(c, "at")) {
        ++c.at;
        k.x = Short(c, "x", -0x8000);
        k.y = Short(c, "y", -0x8000);
        k.cx = Short(c, "a width", 0);
        k.cy = Short(c, "a height", 0);
        // A full rectangle implies a size, so code that only asks about the size need not look at
        // placed as well.
        k.placed = k.sized = true;
      } else if (IsWord(c, "size")) {
        ++c.at;
        k.cx = Short(c, "a width", 0);
        k.cy = Short(c, "a height", 0);
        k.sized = true;
      } else if (IsWord(c, "style")) {
        ++c.at;
        Expr(c, &set, &clear);
        styled = true;
      } else if (IsWord(c, "exstyle")) {
        ++c.at;
        long xclear;
        Expr(c, &k.exStyle, &xclear);
        k.exStyle &= ~xclear;
      } else if (IsWord(c, "label")) {
        ++c.at;
        k.label = String(c, "the label's text");
        k.labelled = true;
      } else {
        Error("unexpected " + Describe(c.Peek()) + " in a control (at, size, style, exstyle, label)");
      }
    }
    if (k.placed && k.labelled) Error("'label' is for controls laid out automatically; give the label its own control");
    long base = 0;
    // A 'style' clause replaces the class default instead of adding to it. A Button without one
    // gets 0x50010000, tab stop included; with "style BS_AUTOCHECKBOX" it gets 0x50000003, and a
    // tab stop has to be named.
    if (styled) {
      base = set;
    } else {
      for (const ClassDefault& cd : kClassDefaults)
        if (k.cls == cd.name) base = cd.style;
    }
    // Child and visible are added in both cases, and the 'not' terms come off last, so "not
    // WS_VISIBLE" can hide a control.
    k.style = (WS_CHILD_ | WS_VISIBLE_ | base) & ~clear;
    return k;
  }

  // Reads a PNG file named relative to the current file: its bytes and size.
  void ReadPng(const std::string& path, std::string* bytes, unsigned long* w, unsigned long* h) {
    std::string full = path.size() && path[0] == '/' ? path : DirOf(file_) + path;
    if (!ReadWhole(full, bytes)) Error("cannot read '" + full + "'");
    // One PNG may serve several resources; it is listed once among the files read.
    if (std::find(deps_->begin(), deps_->end(), full) == deps_->end()) deps_->push_back(full);
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A PNG starts with an 8-byte signature followed by the IHDR chunk, whose type stands at
    // offset 12, its width at 16 and its height at 20. So 24 bytes are enough for what is read
    // here; the pixels themselves are not decoded.
    if (bytes->size() < 24 || std::memcmp(bytes->data(), kSig, 8) != 0 || bytes->compare(12, 4, "IHDR") != 0)
      Error("'" + full + "' is not a PNG file");
    auto be32 = [&](size_t at) {
      // Unsigned bytes, so that values from 0x80 up are not sign-extended when they are shifted
      // into the big-endian number.
      const auto* p = reinterpret_cast<const unsigned char*>(bytes->data()) + at;
      return (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    *w = be32(16);
    *h = be32(20);
    if (*w == 0 || *h == 0) Error("'" + full + "' has no pixels");
  }

  // toolbar <name> "strip.png" [size w h] / button <id> / separator / end.
  void ToolbarBlock(const std::vector<Line>& lines, size_t* i, Cursor& c) {
    // Kept because Next moves line_ on with each line of the block, while the check of the strip's
    // width after the loop should name the toolbar's own line.
    int open = line_;
    Toolbar tb;
    tb.name = ResName(c);
    tb.where = {file_, open};
    Image im;
    im.name = tb.name;
    im.kind = 2;
    im.where = tb.where;
    std::string path = String(c, "the image strip's PNG file name");
    if (IsWord(c, "size")) {
      ++c.at;
      tb.imageW = Short(c, "the image width", 1);
      tb.imageH = Short(c, "the image height", 1);
    }
    ExpectEnd(c);
    for (const Toolbar& o : unit_->toolbars)
      if (o.name.Same(tb.name))
        Error("toolbar " + tb.name.Show() + " is already defined at " + o.where.file + ":" + std::to_string(o.where.line));
    // The strip will occupy the bitmap of this name, so an existing one is a clash. The other
    // order is caught in ImageEntry, which finds the strip among the images.
    for (const Image& o : unit_->images)
      if (o.kind == 2 && o.name.Same(tb.name))
        Error("bitmap " + tb.name.Show() + " is already defined at " + o.where.file + ":" + std::to_string(o.where.line) +
              "; a toolbar's image strip is the bitmap of its name");
    unsigned long w = 0, h = 0;
    ReadPng(path, &im.bytes, &w, &h);
    if (h != static_cast<unsigned long>(tb.imageH))
      Error("the image strip is " + std::to_string(h) + " pixels high, the images " + std::to_string(tb.imageH));
    int buttons = 0;
    for (;;) {
      const Line* l = Next(lines, i, "toolbar", open);
      if (IsEnd(*l)) break;
      Cursor b{l};
      if (IsWord(b, "separator")) {
        ++b.at;
        // 0 is free to mark a separator because a button's command id starts at 1.
        tb.ids.push_back(0);
      } else if (IsWord(b, "button")) {
        ++b.at;
        tb.ids.push_back(Ranged(b, "a command id", 1, 0xFFFF));
        ++buttons;
      } else {
        Error("expected 'button', 'separator' or 'end' in a toolbar, found " + Describe(b.Peek()));
      }
      ExpectEnd(b);
    }
    line_ = open;
    // Separators take no image, so only buttons count. A strip 48 pixels wide with 16-pixel images
    // holds 3, and a fourth button is an error; spare images are accepted.
    if (w / static_cast<unsigned long>(tb.imageW) < static_cast<unsigned long>(buttons))
      Error("the image strip holds " + std::to_string(w / static_cast<unsigned long>(tb.imageW)) + " images of " +
            std::to_string(tb.imageW) + " pixels, the toolbar has " + std::to_string(buttons) + " buttons");
    unit_->images.push_back(std::move(im));
    unit_->toolbars.push_back(std::move(tb));
  }

  void ImageEntry(Cursor& c, int kind, const std::string& kw) {
    Image im;
    im.name = ResName(c);
    im.kind = kind;
    im.where = {file_, line_};
    std::string path = String(c, "a PNG file name");
    if (kind == 3 && IsWord(c, "hotspot")) {
      ++c.at;
      im.hotX = Short(c, "the hot spot's x", 0);
      im.hotY = Short(c, "the hot spot's y", 0);
    }
    ExpectEnd(c);
    // Names have to differ only within one kind: an icon and a bitmap may share theirs.
    for (const Image& o : unit_->images)
      if (o.kind == kind && o.name.Same(im.name))
        Error(kw + " " + im.name.Show() + " is already defined at " + o.where.file + ":" + std::to_string(o.where.line));
    unsigned long w = 0, h = 0;
    ReadPng(path, &im.bytes, &w, &h);
    // The hot spot counts from 0, so a 32 pixel wide cursor allows x from 0 to 31. This can be
    // checked only after the PNG's size is known.
    if (kind == 3 && (static_cast<unsigned long>(im.hotX) >= w || static_cast<unsigned long>(im.hotY) >= h))
      Error("the hot spot lies outside the " + std::to_string(w) + "x" + std::to_string(h) + " cursor");
    unit_->images.push_back(std::move(im));
  }
};

// --- automatic layout ----------------------------------------------------------------------------

// Dialog units: 4 per average character across, 8 per line down. Tidy
// spacing: a 7-unit margin, 4 between rows, 50 x 14 push buttons.
constexpr int kMargin = 7, kGap = 4, kButtonW = 50, kButtonH = 14, kFieldW = 100, kLineH = 8;

// Width of a caption in dialog units. A single '&' marks the access key and takes no room, "&&"
// shows as one character, and whatever follows a tab is not counted: "&Open\tCtrl+O" counts 4
// characters and gives 16, "A && B" counts 5 and gives 20.
int TextWidth(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') break;
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    if (text[i] == '&') ++i;
    ++n;
  }
  return 4 * n;
}

int TextLines(const std::string& text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

bool IsPushButton(const Control& k) {
  // The low four bits hold the button type; 0 and 1 are the plain and the default push button.
  return k.cls == "Button" && ((k.style & 0xF) == 0 || (k.style & 0xF) == 1);
}

// The size a control gets when the file gives none, and the height its
// row takes (a drop-down combo box's template height includes its list).
void NaturalSize(const Control& k, int* cx, int* cy, int* rowH) {
  // The low four bits are the type for combo boxes and buttons alike, so each branch reads the
  // value in its own class's terms. Class names are compared exactly, relying on the spelling
  // ControlLine has settled.
  long type = k.style & 0xF;
  if (k.cls == "Edit") {
    *cx = kFieldW;
    *cy = (k.style & 0x4) ? 40 : 12;  // ES_MULTILINE
  } else if (k.cls == "ListBox") {
    *cx = kFieldW;
    *cy = 48;
  } else if (k.cls == "ComboBox") {
    *cx = kFieldW;
    *cy = type == 1 ? 48 : 72;  // CBS_SIMPLE shows its list; the others drop it
    *rowH = type == 1 ? 48 : 12;
    // Returns early because a combo box sets its row height itself: the other classes take a row
    // as high as the control.
    return;
  } else if (k.cls == "Static") {
    *cx = std::max(TextWidth(k.text), 8);
    *cy = kLineH * TextLines(k.text);
  } else if (k.cls == "ScrollBar") {
    *cx = (k.style & 1) ? 10 : kFieldW;
    *cy = (k.style & 1) ? 48 : 10;
  } else if (k.cls == "Button" && type == 7) {  // group box
    *cx = kFieldW;
    *cy = 40;
  } else if (k.cls == "Button") {  // check boxes and radio buttons: box and text
    *cx = TextWidth(k.text) + 16;
    *cy = 10;
  } else {
    *cx = kFieldW;
    *cy = 12;
  }
  *rowH = *cy;
}

bool IsToggle(const Control& k) {
  // Any check box or radio button type, automatic or not, with two or three states.
  long type = k.style & 0xF;
  return k.cls == "Button" && (type == 2 || type == 3 || type == 4 || type == 5 || type == 6 || type == 9);
}

bool IsRadio(const Control& k) {
  long type = k.style & 0xF;
  return k.cls == "Button" && (type == 4 || type == 9);  // BS_RADIOBUTTON, BS_AUTORADIOBUTTON
}

// Spacing of the blocks: 8 between the items of a row or the columns of a
// grid, 2 between stacked check boxes and radio buttons; a group box keeps
// its contents 6 from its sides, below its caption (11) and 5 above its
// bottom edge.
constexpr int kColumnGap = 8, kToggleGap = 2, kGroupSide = 6, kGroupTop = 11, kGroupBottom = 5;
constexpr long WS_GROUP_ = 0x00020000L;

// The automatic layout of one dialog: measures the tree of its body, then
// places it, writing the controls (and the labels made for them) in file
// order.
class Layouter {
 public:
  // One size slot per control, in the same order as the dialog's controls, which must not grow
  // while the layouter is at work.
  explicit Layouter(Dialog* d) : d_(d), size_(d->controls.size()) {}

  // Controls without "at" are laid out from the body's tree: the body and
  // every column and group stack their items (a labelled control has its
  // label, a static text of id -1, in the stack's label column, as wide as
  // its widest label), rows put them side by side (each label just before
  // its control), grids in cells whose labels and fields line up per
  // column; group boxes stretch to the width of their stack and the height
  // of their row. Push buttons of the body without geometry form one row at
  // the bottom right, in file order; those of a block stand in their place.
  // Controls with "at" keep their place; the body starts below the lowest
  // of them. A dialog without "size" becomes just large enough. A run of
  // radio buttons laid out one after another makes a group: the first gets
  // WS_GROUP and WS_TABSTOP, the next item laid out after the run WS_GROUP.
  std::vector<Control> Run() {
    // Works in fixed steps: natural sizes, measuring from the leaves up, placing from the top
    // down, then the dialog's size, and last the button row, which hangs on the bottom right
    // corner. An edit field with OK and Cancel: the field takes 100x12 at (7, 7), the buttons 104
    // across, and the dialog becomes 118x47 with the buttons at y 26.
    int top = kMargin, right = 0, bottom = 0;
    bool anyPlaced = false;
    for (const Control& k : d_->controls) {
      if (k.placed) {
        anyPlaced = true;
        right = std::max(right, k.x + k.cx);
        bottom = std::max(bottom, k.y + k.cy);
      }
    }
    if (anyPlaced) top = bottom + kGap;
    // Has to run for all controls before measuring starts, because Measure reads the leaf sizes
    // from size_.
    for (size_t i = 0; i < d_->controls.size(); ++i) Natural(static_cast<int>(i));
    MeasureStack(&d_->body, true);
    const bool anyRow = d_->body.h > 0;
    // Called even when nothing is stacked, since this is also where placed controls and push
    // buttons get into the output.
    PlaceStack(&d_->body, kMargin, top, d_->body.w, true);
    int contentBottom = anyRow ? top + d_->body.h : (anyPlaced ? bottom : 0);
    int autoRight = anyRow ? kMargin + d_->body.w : 0;
    right = std::max(right, autoRight);
    int buttonsW = 0;
    for (size_t b : buttons_) buttonsW += out_[b].cx + (buttonsW ? kGap : 0);
    int rowY = contentBottom + kMargin;
    // What the automatic part needs (placed controls are the file's business).
    int needW = std::max(autoRight + kMargin, buttonsW + 2 * kMargin);
    int needH = buttons_.empty() ? contentBottom + kMargin : rowY + kButtonH + kMargin;
    if (!d_->hasSize) {
      // The larger of what the automatic part and the placed controls need, with a floor of 15,
      // which leaves one unit between the two margins.
      d_->cx = std::max(std::max(needW, right + kMargin), 2 * kMargin + 1);
      d_->cy = std::max(std::max(needH, bottom + kMargin), 2 * kMargin + 1);
    } else if ((anyRow || !buttons_.empty()) && (d_->cx < needW || d_->cy < needH)) {
      // A size given in the file is not enlarged; too small a one is an error that states the size
      // needed. Dialogs whose controls all have 'at' are not held to this.
      Fail(d_->where.file, d_->where.line,
           "the controls laid out automatically need " + std::to_string(needW) + "x" + std::to_string(needH) +
               " dialog units; the dialog's size is " + std::to_string(d_->cx) + "x" + std::to_string(d_->cy));
    }
    // The row is measured back from the dialog's final width and height, so in a dialog larger
    // than needed the buttons still sit in the corner.
    int bx = d_->cx - kMargin - buttonsW;
    int by = d_->cy - kMargin - kButtonH;
    for (size_t b : buttons_) {
      out_[b].x = bx;
      // Lines the buttons up at their bottom edge: one that is 10 high stands 4 lower than the
      // standard 14.
      out_[b].y = by + (kButtonH - out_[b].cy);
      bx += out_[b].cx + kGap;
    }
    // Comes last as it goes by the finished output order, with the made labels already in it.
    GroupRadios();
    return out_;
  }

 private:
  struct Size {
    int cx = 0, cy = 0, rowH = 0;
  };

  Dialog* d_;
  std::vector<Size> size_;  // per control: its size and the height its row takes
  std::vector<Control> out_;
  // Grows in step with out_ through Emit, the one place that appends to either.
  std::vector<bool> laidOut_;  // per item of out_
  // Indexes into out_, not into the dialog's controls; the two differ as soon as a label has been
  // inserted.
  std::vector<size_t> buttons_;

  Control& C(int i) { return d_->controls[static_cast<size_t>(i)]; }
  static int LabelWidth(const Control& k) { return TextWidth(k.label) + 2; }

  void Natural(int i) {
    // Three rules in order, the later ones overriding: the class's natural size, a size from the
    // file, and the standard size for push buttons without one.
    const Control& k = C(i);
    Size& z = size_[static_cast<size_t>(i)];
    NaturalSize(k, &z.cx, &z.cy, &z.rowH);
    if (k.sized) {
      z.cx = k.cx;
      z.cy = k.cy;
      // A drop-down combo box still takes a 12-unit row when its size is given, because that
      // height includes the list. Type 1 keeps its list open and needs the full height.
      z.rowH = (k.cls == "ComboBox" && (k.style & 0xF) != 1) ? 12 : z.cy;
    }
    if (IsPushButton(k) && !k.sized) {
      // 50 is the minimum: "OK" would need only 20, while "&Properties..." counts 13 characters
      // and gets 64.
      z.cx = std::max(kButtonW, TextWidth(k.text) + 12);
      z.cy = z.rowH = kButtonH;
    }
  }

  bool IsLeaf(const LayoutNode& n) const { return n.kind == LayoutNode::kLeaf; }
  // Items of the body that the stack leaves alone: placed controls and the
  // push buttons of the bottom row.
  bool OutsideStack(const LayoutNode& n, bool body) {
    if (!IsLeaf(n)) return false;
    const Control& k = C(n.control);
    // A 'size' alone does not count as a place: a push button of the body that has only that still
    // joins the bottom row, at the size given. Inside a block, body is false and push buttons are
    // stacked like anything else.
    return k.placed || (body && IsPushButton(k));
  }
  // A labelled toggle does not count as one, so it gets the normal gap and not the narrow one.
  bool IsToggleLeaf(const LayoutNode& n) { return IsLeaf(n) && IsToggle(C(n.control)) && !C(n.control).labelled; }

  // Fills in w and h from the children up. Place relies on these values, so a node has to be
  // measured before it is placed.
  void Measure(LayoutNode* n) {
    switch (n->kind) {
      case LayoutNode::kLeaf: {
        const Size& z = size_[static_cast<size_t>(n->control)];
        n->w = z.cx;
        n->h = z.rowH;
        break;
      }
      case LayoutNode::kStack:
        MeasureStack(n, false);
        break;
      case LayoutNode::kRow:
        MeasureRow(n);
        break;
      case LayoutNode::kGrid:
        MeasureGrid(n);
        break;
      case LayoutNode::kGroup: {
        // A group is a stack with a border: its children are measured as such, then the border is
        // added. Two stacked check boxes need 10 + 2 + 10 = 22, and the group box around them is
        // 38 high.
        MeasureStack(n, false);
        const int caption = TextWidth(C(n->control).text) + 8;
        n->w = std::max(n->w, caption) + 2 * kGroupSide;
        n->h += kGroupTop + kGroupBottom;
        break;
      }
    }
  }

  // The width a child takes in a row or a grid cell: a labelled control
  // with its own label before it.
  int WidthWithLabel(const LayoutNode& n) {
    if (IsLeaf(n) && C(n.control).labelled) return LabelWidth(C(n.control)) + kGap + n.w;
    return n.w;
  }

  void MeasureStack(LayoutNode* n, bool body) {
    n->labelCol = 0;
    // A pass of its own, because the label column is as wide as the widest label and the width of
    // each labelled child depends on it. Labels 22 and 34 wide before fields of 100 give a column
    // of 34 and a stack 138 wide.
    for (LayoutNode& child : n->children) {
      if (OutsideStack(child, body)) continue;
      if (IsLeaf(child) && C(child.control).labelled) n->labelCol = std::max(n->labelCol, LabelWidth(C(child.control)));
    }
    int w = 0, h = 0;
    const LayoutNode* previous = nullptr;
    for (LayoutNode& child : n->children) {
      if (OutsideStack(child, body)) continue;
      Measure(&child);
      int cw = child.w + (IsLeaf(child) && C(child.control).labelled ? n->labelCol + kGap : 0);
      w = std::max(w, cw);
      // The gap depends on the two neighbours in the stack. Skipped children do not become
      // previous, so a placed control between two check boxes does not widen their gap.
      if (previous) h += StackGap(*previous, child);
      h += child.h;
      previous = &child;
    }
    n->w = w;
    n->h = h;
  }

  int StackGap(const LayoutNode& above, const LayoutNode& below) {
    // Used for measuring and for placing alike, so that the items fill exactly the height that was
    // computed.
    return IsToggleLeaf(above) && IsToggleLeaf(below) ? kToggleGap : kGap;
  }

  void MeasureRow(LayoutNode* n) {
    int w = 0, h = 0;
    for (LayoutNode& child : n->children) {
      Measure(&child);
      w += (w ? kColumnGap : 0) + WidthWithLabel(child);
      h = std::max(h, child.h);
    }
    n->w = w;
    n->h = h;
  }

  void MeasureGrid(LayoutNode* n) {
    const size_t cols = static_cast<size_t>(n->columns);
    n->gridLabel.assign(cols, 0);
    n->gridField.assign(cols, 0);
    // Rounds up to whole rows: 5 cells in 2 columns make 3 rows. Cells fill a row from left to
    // right, so cell i stands in column i % cols and row i / cols.
    n->gridRowH.assign((n->children.size() + cols - 1) / cols, 0);
    for (size_t i = 0; i < n->children.size(); ++i) {
      LayoutNode& cell = n->children[i];
      Measure(&cell);
      if (IsLeaf(cell) && C(cell.control).labelled)
        n->gridLabel[i % cols] = std::max(n->gridLabel[i % cols], LabelWidth(C(cell.control)));
      n->gridRowH[i / cols] = std::max(n->gridRowH[i / cols], cell.h);
    }
    // Needs the final label widths, hence a second pass. With a label part of 38 and a field of
    // 100, an unlabelled check box 120 wide asks for only 82 of the field part and fits without
    // widening the column.
    for (size_t i = 0; i < n->children.size(); ++i) {
      LayoutNode& cell = n->children[i];
      const size_t c = i % cols;
      const int labelPart = n->gridLabel[c] ? n->gridLabel[c] + kGap : 0;
      const bool labelled = IsLeaf(cell) && C(cell.control).labelled;
      // A cell without a label spans the column's label part too.
      n->gridField[c] = std::max(n->gridField[c], labelled ? cell.w : cell.w - labelPart);
    }
    int w = 0;
    for (size_t c = 0; c < cols; ++c) w += (c ? kColumnGap : 0) + GridColumnWidth(*n, c);
    int h = 0;
    for (size_t r = 0; r < n->gridRowH.size(); ++r) h += (r ? kGap : 0) + n->gridRowH[r];
    n->w = w;
    n->h = h;
  }

  static int GridColumnWidth(const LayoutNode& n, size_t c) {
    // A column without labels has no label part and no gap for one. Measuring and placing both use
    // this sum.
    return (n.gridLabel[c] ? n.gridLabel[c] + kGap : 0) + n.gridField[c];
  }

  void Emit(const Control& k, bool laidOut) {
    out_.push_back(k);
    laidOut_.push_back(laidOut);
  }

  // A label for control k whose row starts at y and is rowH high: text
  // centred on a one-line field.
  void EmitLabel(const Control& k, int x, int y, int width, int rowH) {
    Control label;
    label.cls = "Static";
    label.id = -1;
    label.text = k.label;
    label.style = WS_CHILD_ | WS_VISIBLE_;
    label.x = x;
    label.cx = width;
    label.cy = kLineH;
    // Centres the 8-unit line in the row, counting at most 12 units of it. Beside a 12-unit field
    // the label drops by 2, and beside a 40-unit multi-line field also by 2, so it stays level
    // with the first line.
    label.y = y + std::max(0, (std::min(rowH, 12) - kLineH) / 2);
    Emit(label, true);
  }

  void EmitLeaf(int i, int x, int y) {
    // Works on a copy, so the dialog's own control keeps what the file said.
    Control k = C(i);
    const Size& z = size_[static_cast<size_t>(i)];
    k.x = x;
    k.y = y;
    k.cx = z.cx;
    k.cy = z.cy;
    Emit(k, true);
  }

  // Places n with its top-left at (x, y); w and h are the room it is given
  // (a group box stretches to them).
  void Place(LayoutNode* n, int x, int y, int w, int h) {
    switch (n->kind) {
      case LayoutNode::kLeaf:
        EmitLeaf(n->control, x, y);
        break;
      case LayoutNode::kStack:
        // A column gets its own width and not the one offered, so group boxes inside it stretch to
        // the column's widest item.
        PlaceStack(n, x, y, n->w, false);
        break;
      case LayoutNode::kRow:
        PlaceRow(n, x, y);
        break;
      case LayoutNode::kGrid:
        PlaceGrid(n, x, y);
        break;
      case LayoutNode::kGroup: {
        Control frame = C(n->control);
        frame.x = x;
        frame.y = y;
        frame.cx = std::max(w, n->w);
        frame.cy = std::max(h, n->h);
        // Emitted before its contents, which keeps the file's order and also the tab order that
        // follows from it in a dialog.
        Emit(frame, true);
        // The room inside the frame after stretching, so that a group box nested in this one can
        // stretch in turn.
        PlaceStack(n, x + kGroupSide, y + kGroupTop, frame.cx - 2 * kGroupSide, false);
        break;
      }
    }
  }

  void PlaceStack(LayoutNode* n, int x, int y, int w, bool body) {
    const LayoutNode* previous = nullptr;
    for (LayoutNode& child : n->children) {
      // The same test as in MeasureStack. Both have to skip the same children, or the positions
      // would not fit the measured height.
      if (OutsideStack(child, body)) {
        const Control& k = C(child.control);
        if (!k.placed) {
          // Taken before EmitLeaf appends, so it is the index the button is about to get. The
          // position (0, 0) holds only until Run sets the real one.
          buttons_.push_back(out_.size());
          EmitLeaf(child.control, 0, 0);
        } else {
          Emit(k, false);
        }
        continue;
      }
      if (previous) y += StackGap(*previous, child);
      if (IsLeaf(child) && C(child.control).labelled) {
        EmitLabel(C(child.control), x, y, n->labelCol, child.h);
        EmitLeaf(child.control, x + n->labelCol + kGap, y);
      } else {
        // Passes the stack's full width, which only a group box makes use of.
        Place(&child, x, y, w, child.h);
      }
      y += child.h;
      previous = &child;
    }
  }

  void PlaceRow(LayoutNode* n, int x, int y) {
    for (LayoutNode& child : n->children) {
      int at = x;
      // Items lower than a one-line field sit centred on the row's first
      // line (so do those of a grid row).
      int dy = IsLeaf(child) && child.h < 12 && n->h >= 12 ? (12 - child.h) / 2 : 0;
      if (IsLeaf(child) && C(child.control).labelled) {
        const int lw = LabelWidth(C(child.control));
        EmitLabel(C(child.control), at, y, lw, child.h);
        at += lw + kGap;
      }
      // Passes the row's height, so that group boxes side by side end at the same line. An item 8
      // high beside a 12-unit field is moved down by 2, a check box 10 high by 1.
      Place(&child, at, y + dy, child.w, n->h);
      x += kColumnGap + WidthWithLabel(child);
    }
  }

  void PlaceGrid(LayoutNode* n, int x, int y) {
    const size_t cols = static_cast<size_t>(n->columns);
    std::vector<int> colX(cols, x);
    // Left edge of each column, summed up from the widths and gaps before it.
    for (size_t c = 1; c < cols; ++c) colX[c] = colX[c - 1] + GridColumnWidth(*n, c - 1) + kColumnGap;
    int rowY = y;
    for (size_t i = 0; i < n->children.size(); ++i) {
      const size_t c = i % cols, r = i / cols;
      // Moves down on the first cell of each row but the first, by the height of the row just
      // finished.
      if (c == 0 && r > 0) rowY += n->gridRowH[r - 1] + kGap;
      LayoutNode& cell = n->children[i];
      if (IsLeaf(cell) && C(cell.control).labelled) {
        EmitLabel(C(cell.control), colX[c], rowY, n->gridLabel[c], cell.h);
        EmitLeaf(cell.control, colX[c] + n->gridLabel[c] + kGap, rowY);
      } else {
        int dy = IsLeaf(cell) && cell.h < 12 && n->gridRowH[r] >= 12 ? (12 - cell.h) / 2 : 0;
        Place(&cell, colX[c], rowY + dy, GridColumnWidth(*n, c), n->gridRowH[r]);
      }
    }
  }

  void GroupRadios() {
    bool inRun = false;
    for (size_t i = 0; i < out_.size(); ++i) {
      if (!laidOut_[i]) {
        // A control placed by the file ends a run, and its own style is left as the file has it.
        inRun = false;
        continue;
      }
      Control& k = out_[i];
      const bool radio = IsRadio(k);
      // Only the first button of a run is marked. In Win32 dialogs a group reaches up to the next
      // control with WS_GROUP, so the item after the run has to carry the bit too; that item may
      // be a label made by the layout.
      if (radio && !inRun) k.style |= WS_GROUP_ | WS_TABSTOP_;
      if (!radio && inRun) k.style |= WS_GROUP_;
      inRun = radio;
    }
  }
};

std::vector<Control> Layout(Dialog* d) { return Layouter(d).Run(); }

// --- the generated source ---------------------------------------------------------------------

std::string Quote(const std::string& s) {
  // Turns bytes into a C++ string literal. Bytes are taken as unsigned, so 0xE9 comes out as \351.
  // '?' is written as an escape too, so that no trigraph can form in the generated source.
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);  // octal: never runs on into the next character
      out += buf;
    }
  }
  return out + "\"";
}

std::string NameInit(const Name& n) {
  // A text name is written with number 0, a numbered one with a null text, so the reader can tell
  // them apart: "main" gives {0, "MAIN"} and 100 gives {100u, nullptr}.
  return n.isText ? "{0, " + Quote(n.text) + "}" : "{" + std::to_string(n.id) + "u, nullptr}";
}

std::string Hex(long v) {
  char buf[16];
  // Masked to 32 bits, since a long may be wider and a negative value would print more than eight
  // digits and overrun the column of the table.
  std::snprintf(buf, sizeof buf, "0x%08lXu", static_cast<unsigned long>(v) & 0xFFFFFFFFul);
  return buf;
}

// Writes each item directly followed by its children, with the number of children in its row,
// which is enough to rebuild the tree. A popup with two items followed by a single item gives four
// rows: popup (2), its two items, then the last one (0).
void FlattenMenu(const std::vector<MenuItem>& items, std::ostringstream& o, unsigned* total) {
  for (const MenuItem& m : items) {
    o << "    {" << Hex(m.flags) << ", " << m.id << "u, " << Quote(m.text) << ", " << m.children.size() << "u},\n";
    ++*total;
    FlattenMenu(m.children, o, total);
  }
}

std::string Generate(const std::string& module, const std::string& tag, Unit& u) {
  // The tag goes only into the function's name. It keeps several generated sources of one module
  // from defining the same function, while the tables still carry the plain module name.
  std::string ident = ModuleIdent(tag.empty() ? module : module + "_" + tag);
  std::ostringstream o;
  o << "// Generated by kstv-rc from the resource files of " << module << "; edit those instead.\n";
  o << "#include \"platform/kernel/strings.h\"\n#include \"platform/resources/resources.h\"\n\nnamespace {\n\n";
  if (!u.strings.empty()) {
    o << "const StringTableEntry kStrings[] = {\n";
    for (auto& [id, s] : u.strings) o << "    {" << id << "u, " << Quote(s.first) << "},\n";
    o << "};\n\n";
  }
  if (!u.defaultStrings.empty()) {
    o << "const StringTableEntry kDefaultStrings[] = {\n";
    for (auto& [id, s] : u.defaultStrings) o << "    {" << id << "u, " << Quote(s.first) << "},\n";
    o << "};\n\n";
  }
  if (!u.moduleStrings.empty()) {
    o << "const StringTableEntry kModuleStrings[] = {\n";
    for (auto& [id, s] : u.moduleStrings) o << "    {" << id << "u, " << Quote(s.first) << "},\n";
    o << "};\n\n";
  }
  std::vector<unsigned> menuTotals;
  for (size_t i = 0; i < u.menus.size(); ++i) {
    unsigned total = 0;
    o << "const MenuTemplateItem kMenuItems" << i << "[] = {\n";
    std::ostringstream body;
    FlattenMenu(u.menus[i].items, body, &total);
    if (total == 0) body << "    {0u, 0u, nullptr, 0u},\n";  // no empty arrays in C++
    o << body.str() << "};\n\n";
    // Both counts are written: this one for all rows of the array, and the number of top-level
    // items, where a walk over the tree starts.
    menuTotals.push_back(total);
  }
  if (!u.menus.empty()) {
    o << "const MenuTemplate kMenus[] = {\n";
    for (size_t i = 0; i < u.menus.size(); ++i)
      o << "    {" << NameInit(u.menus[i].name) << ", kMenuItems" << i << ", " << u.menus[i].items.size() << "u, "
        << menuTotals[i] << "u},\n";
    o << "};\n\n";
  }
  for (size_t i = 0; i < u.accels.size(); ++i) {
    o << "const AccelTemplateEntry kAccelEntries" << i << "[] = {\n";
    for (const Accel& a : u.accels[i].entries)
      o << "    {" << a.fVirt << ", " << a.key << ", " << a.cmd << "},\n";
    // A filler row, because C++ has no empty arrays; the count written beside it stays 0.
    if (u.accels[i].entries.empty()) o << "    {0, 0, 0},\n";
    o << "};\n\n";
  }
  if (!u.accels.empty()) {
    o << "const AccelTemplate kAccels[] = {\n";
    for (size_t i = 0; i < u.accels.size(); ++i)
      o << "    {" << NameInit(u.accels[i].name) << ", kAccelEntries" << i << ", " << u.accels[i].entries.size() << "u},\n";
    o << "};\n\n";
  }
  std::vector<size_t> itemCounts;
  for (size_t i = 0; i < u.dialogs.size(); ++i) {
    Dialog& d = u.dialogs[i];
    // Has to run before the dialog table is written below: it fills in the size of dialogs that
    // gave none. It also adds the labels, so the number of items is taken from its result and not
    // from the dialog's controls. It throws a Failure if the controls do not fit.
    std::vector<Control> items = Layout(&d);
    itemCounts.push_back(items.size());
    o << "const DialogItemTemplate kDialogItems" << i << "[] = {\n";
    for (const Control& k : items)
      o << "    {" << Quote(k.cls) << ", " << k.id << ", " << Quote(k.text) << ", " << Hex(k.style) << ", "
        << Hex(k.exStyle) << ", " << k.x << ", " << k.y << ", " << k.cx << ", " << k.cy << "},\n";
    if (items.empty()) o << "    {nullptr, 0, nullptr, 0u, 0u, 0, 0, 0, 0},\n";
    o << "};\n\n";
  }
  if (!u.dialogs.empty()) {
    o << "const DialogTemplate kDialogs[] = {\n";
    for (size_t i = 0; i < u.dialogs.size(); ++i) {
      const Dialog& d = u.dialogs[i];
      long style = d.hasStyle ? d.style : (WS_POPUP_ | WS_CAPTION_ | WS_SYSMENU_ | DS_MODALFRAME_);
      // Added after the default has been chosen, so a font works with either style. The cleared
      // bits come off after it and can therefore remove this one as well.
      if (d.hasFont) style |= DS_SETFONT_;
      style &= ~d.clearStyle;
      o << "    {" << NameInit(d.name) << ", " << Hex(style) << ", " << Hex(d.exStyle) << ", " << d.x << ", " << d.y
        << ", " << d.cx << ", " << d.cy << ", " << Quote(d.caption) << ", "
        << (d.hasFont ? Quote(d.font) : std::string("nullptr")) << ", " << d.pointSize << ", kDialogItems" << i
        << ", " << itemCounts[i] << "u},\n";
    }
    o << "};\n\n";
  }
  for (size_t i = 0; i < u.images.size(); ++i) {
    const std::string& b = u.images[i].bytes;
    o << "const unsigned char kImageBytes" << i << "[] = {";
    for (size_t j = 0; j < b.size(); ++j) {
      if (j % 16 == 0) o << "\n   ";
      o << " " << static_cast<unsigned>(static_cast<unsigned char>(b[j])) << ",";
    }
    o << "\n};\n\n";
  }
  if (!u.images.empty()) {
    // Indexed by Image::kind, which starts at 1; the empty first entry fills index 0.
    static const char* kKinds[] = {"", "ImageKind::Icon", "ImageKind::Bitmap", "ImageKind::Cursor"};
    o << "const ImageTemplate kImages[] = {\n";
    for (size_t i = 0; i < u.images.size(); ++i) {
      const Image& im = u.images[i];
      o << "    {" << NameInit(im.name) << ", " << kKinds[im.kind] << ", kImageBytes" << i << ", sizeof kImageBytes" << i
        << ", " << im.hotX << ", " << im.hotY << "},\n";
    }
    o << "};\n\n";
  }
  for (size_t i = 0; i < u.toolbars.size(); ++i) {
    o << "const UINT kToolbarIds" << i << "[] = {";
    for (long id : u.toolbars[i].ids) o << id << "u, ";
    if (u.toolbars[i].ids.empty()) o << "0u";
    o << "};\n\n";
  }
  if (!u.toolbars.empty()) {
    o << "const ToolbarTemplate kToolbars[] = {\n";
    for (size_t i = 0; i < u.toolbars.size(); ++i) {
      const Toolbar& t = u.toolbars[i];
      o << "    {" << NameInit(t.name) << ", " << t.imageW << ", " << t.imageH << ", kToolbarIds" << i << ", "
        << t.ids.size() << "u},\n";
    }
    o << "};\n\n";
  }
  // A table that was not written has no name to refer to, so its place is taken by a null pointer
  // and a count of 0.
  auto table = [&](bool any, const char* name, size_t n) {
    return any ? std::string(name) + ", " + std::to_string(n) + "u" : std::string("nullptr, 0u");
  };
  o << "const ResourceModuleData kModule = {\n    " << Quote(module) << ",\n    "
    << table(!u.menus.empty(), "kMenus", u.menus.size()) << ",\n    "
    << table(!u.accels.empty(), "kAccels", u.accels.size()) << ",\n    "
    << table(!u.dialogs.empty(), "kDialogs", u.dialogs.size()) << ",\n    "
    << table(!u.images.empty(), "kImages", u.images.size()) << ",\n    "
    << table(!u.toolbars.empty(), "kToolbars", u.toolbars.size()) << ",\n};\n\n";
  o << "}  // namespace\n\n";
  o << "// Enters the tables; runs at start-up and may be called again (no effect).\n";
  o << "void KstvRegisterResources_" << ident << "();\n";
  o << "void KstvRegisterResources_" << ident << "() {\n";
  // The flag makes repeated calls harmless: the start-up object below calls the function, and
  // other code may call it earlier by name.
  o << "  static bool done = false;\n  if (done) return;\n  done = true;\n";
  if (!u.strings.empty()) o << "  RegisterStringTable(kStrings, sizeof kStrings / sizeof kStrings[0]);\n";
  if (!u.defaultStrings.empty())
    o << "  RegisterDefaultStringTable(kDefaultStrings, sizeof kDefaultStrings / sizeof kDefaultStrings[0]);\n";
  // Comes before the module's own strings, because these are entered through the module looked up
  // by its name.
  o << "  RegisterResourceModule(&kModule);\n";
  if (!u.moduleStrings.empty())
    o << "  RegisterModuleStringTable(FindResourceModule(" << Quote(module)
      << "), kModuleStrings, sizeof kModuleStrings / sizeof kModuleStrings[0]);\n";
  o << "}\n\n";
  // An object whose constructor runs during static initialisation, so linking the source in is
  // enough to enter its tables.
  o << "namespace {\nstruct AtStartUp {\n  AtStartUp() { KstvRegisterResources_" << ident
    << "(); }\n} atStartUp;\n}  // namespace\n";
  return o.str();
}

}  // namespace

// Replaces each character that is no letter or digit, so "my-app" becomes "my_app". A leading
// digit does no harm, as Generate puts the result behind a fixed prefix.
std::string ModuleIdent(const std::string& module) {
  std::string s;
  for (char c : module) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return s.empty() ? "_" : s;
}

Result Compile(const Options& options) {
  Result r;
  // One unit and one parser for all files: later files see the symbols of earlier ones, and
  // duplicates are found across files. The order of the files therefore matters.
  Unit unit;
  try {
    if (options.files.empty()) Fail("kstv-rc", 0, "no resource file given");
    Parser p(&unit, &r.deps);
    for (const std::string& f : options.files) p.File(f, "", 0);
    // Inside the try block because the layout runs from here and can still fail. ok is set only
    // after the whole source exists, so on an error the source stays empty and the message says
    // why.
    r.source = Generate(options.module, options.tag, unit);
    r.ok = true;
  } catch (const Failure& f) {
    r.error = f.file + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": error: " + f.message;
  }
  return r;
}

}  // namespace kstv::rc
