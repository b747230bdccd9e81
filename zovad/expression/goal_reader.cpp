// Reading goal-function definitions (see the header). The reader works on
// one line at a time: tokens of the header, the expression and the search
// commands may run over several lines; comment lines are taken out as the
// lines are read.
#include "zovad/expression/goal_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <string_view>
#include <vector>

#include "platform/kernel/files.h"
#include "plot/model/plot_memory.h"
#include "plot/texts/plot_texts.h"
#include "zovad/context/viewer_context.h"
#include "zovad/expression/goal_functions.h"

namespace {

// The reports, each after the head, the line and the caret.
constexpr char kExpected[] = "\n%s expected on line %d";
constexpr char kInvalidArgumentNumber[] = "\ninvalid argument number on line %d";
constexpr char kInvalidExpression[] = "\nInvalid marked point expression";
constexpr char kTooManyTraceArgs[] = "\nMore than 20 trace parameters on line %d";
constexpr char kTooManyNamedArgs[] = "\nMore than 30 named parameters on line %d";
constexpr char kLineTooLong[] = "\nLine longer than 132 characters on line %d";
constexpr char kHeadChecking[] = "Error while checking Goal Function\n";
constexpr char kHeadReading[] = "Error while reading ";
constexpr char kSummary[] =
    "\nAborting readin of %s.\n     %d goal function%s read from this file.\n     Total of %d goal function%s read in.\n";
constexpr char kSingleCharacters[] = "()={},;:-+*/#^$%|.!";
constexpr char kNotInExpression[] = "}|;[]";

enum class TokenKind { kEnd, kIdentifier, kNumber, kCharacter };

// kEnd leaves column at 0, so a caller that reports a missing token puts the caret at the end of
// line_ instead. Otherwise column counts from 0 in the line that holds the token.
struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;
  char character = 0;  // for kCharacter; any other character reads as "("
  int column = 0;
};

std::string Format(const char* format, const char* word, int line) {
  char text[200];
  if (word)
    std::snprintf(text, sizeof text, format, word, line);
  else
    std::snprintf(text, sizeof text, format, line);
  return text;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What a definition's comment lines told, applied when it is complete.
struct CommentInfo {
  std::string description;
  std::vector<std::pair<int, std::string>> argDescriptions;
  std::vector<int> forceDb;
};

// Reads by recursive descent over a shared cursor, line_ and pos_: Run calls Definition until the
// section ends, and Definition calls Parameters, Expression, TraceSections and Complete in the
// order of the syntax. Tokens come from Next, which drops blanks; Expression and TraceSections
// copy characters straight from line_, which keeps them. A step that returns false ends the whole
// reading, and ended_ keeps NextLine from reading on after a report.
class GoalReader {
 public:
  GoalReader(std::FILE* file, const char* source, const char* text, int* lineNumber)
      : file_(file), source_(source ? source : ""), text_(text), lineNumber_(lineNumber) {}

  int Run(int* replaced);

 private:
  bool NextLine();
  bool ReadRawLine(std::string* line);
  void Comment(const std::string& line);
  bool SkipBlanks();
  Token Next();
  bool Fail(int column, const std::string& message);
  bool Expect(char c, const char* word);
  bool Definition(int* replaced, bool* done);
  bool Parameters(GoalFunction* g);
  bool Expression(GoalFunction* g);
  bool TraceSections(GoalFunction* g);
  bool Complete(GoalFunction* g, int* replaced);

  std::FILE* file_;
  std::string source_;
  const char* text_;
  int* lineNumber_;
  std::string line_;
  std::size_t pos_ = 0;
  // haveLine_ tells whether line_ still has to be scanned from pos_. line_ itself is kept after
  // the section's end, so that a report can show the last line.
  bool haveLine_ = false, ended_ = false, inDefinition_ = false, failed_ = false;
  int readHere_ = 0;
  CommentInfo comments_;
  std::string shownLine_;  // the line (or the expression) of a report
  std::string definitionText_;  // the lines of the definition being read
};

bool GoalReader::ReadRawLine(std::string* line) {
  if (!file_) return TextReadLine(&text_, line) != 0;
  const long start = std::ftell(file_);
  line->clear();
  int c = std::fgetc(file_);
  // Only an end met before any character ends the section here; a last line without a line break
  // is still delivered, and an empty line counts as a line.
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::fgetc(file_)) line->push_back(static_cast<char>(c));
  if (!line->empty() && line->back() == '\r') line->pop_back();
  if (!line->empty() && (*line)[0] == '[') {
    std::fseek(file_, start, SEEK_SET);  // the next section's line is the caller's
    return false;
  }
  return true;
}

// The next line that is not a comment; false at the end of the section.
bool GoalReader::NextLine() {
  std::string line;
  for (;;) {
    if (ended_ || !ReadRawLine(&line)) {
      ended_ = true;
      return false;
    }
    // Comment and blank lines count as well, so that reported numbers match the lines of the
    // source; a section line is not counted.
    ++*lineNumber_;
    // Tested before the comment check, so an overlong comment is refused too: 132 characters pass,
    // 133 do not. The line is stored first because Fail shows line_.
    if (static_cast<int>(line.size()) > kGoalLineRoom) {
      line_ = line;
      pos_ = static_cast<std::size_t>(kGoalLineRoom);
      haveLine_ = true;
      return Fail(kGoalLineRoom, Format(kLineTooLong, nullptr, *lineNumber_));
    }
    // Comment lines inside a definition become part of its stored text. The line with the name is
    // not added here: Definition puts it in itself, from the name on.
    if (inDefinition_) definitionText_ += "\r\n" + line;
    if (!line.empty() && line[0] == '*') {
      // Comment lines ahead of a definition's name are skipped, since inDefinition_ is set only
      // after the name; a description therefore has to stand between the name and the closing "}".
      if (inDefinition_) Comment(line);
      continue;
    }
    line_ = line;
    pos_ = 0;
    haveLine_ = true;
    return true;
  }
}

std::string AfterMarker(const std::string& line, std::size_t at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return line.substr(at);
}

void GoalReader::Comment(const std::string& line) {
  // sscanf does not count %n in its result, so 1 only says that the number was read; used is above
  // 0 only when the "#*" behind it matched as well. For "*#Arg2#*rise" n is 2 and used is 8, so
  // the description starts at "rise".
  int n = 0, used = 0;
  if (line.rfind("*#Desc#*", 0) == 0) {
    comments_.description += AfterMarker(line, 8) + " ";
  } else if (std::sscanf(line.c_str(), "*#Arg%d#*%n", &n, &used) == 1 && used > 0) {
    comments_.argDescriptions.emplace_back(n, AfterMarker(line, static_cast<std::size_t>(used)));
  } else if (std::sscanf(line.c_str(), "*#ForceDBArg%d#*%n", &n, &used) == 1 && used > 0) {
    comments_.forceDb.push_back(n);
  }
}

// Moves to the next character that is not a blank, over line ends; false
// at the end of the section.
bool GoalReader::SkipBlanks() {
  for (;;) {
    if (!haveLine_ && !NextLine()) return false;
    while (pos_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[pos_]))) ++pos_;
    if (pos_ < line_.size()) return true;
    haveLine_ = false;
  }
}

// A token never runs over a line end: "ab" at the end of one line and "cd" on the next are two
// identifiers. Numbers are digits only, so "1.5" gives the number 1, the character "." and the
// number 5.
Token GoalReader::Next() {
  Token t;
  if (!SkipBlanks()) return t;
  t.column = static_cast<int>(pos_);
  const char c = line_[pos_];
  auto identifierChar = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
  if (std::isdigit(static_cast<unsigned char>(c))) {
    t.kind = TokenKind::kNumber;
    while (pos_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[pos_]))) t.text += line_[pos_++];
  } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
    t.kind = TokenKind::kIdentifier;
    while (pos_ < line_.size() && identifierChar(line_[pos_])) t.text += line_[pos_++];
  } else {
    t.kind = TokenKind::kCharacter;
    t.character = std::strchr(kSingleCharacters, c) ? c : '(';
    t.text = std::string(1, c);
    ++pos_;
  }
  return t;
}

// Shows the report of an error at column of the current line; false.
bool GoalReader::Fail(int column, const std::string& message) {
  // NextLine may already have reported an overlong line when its caller, seeing false, goes on to
  // report a missing token; the first message is the one that counts.
  if (failed_) return false;  // reported once, where reading stopped
  failed_ = true;
  std::string report = file_ ? std::string(kHeadReading) + Lower(source_) + "\n" : std::string(kHeadChecking);
  report += (shownLine_.empty() ? line_ : shownLine_) + "\n";
  char caret[300];
  // The caret is right-aligned in a field of column + 1 characters, which puts it under the
  // character at column; for column 0 no blank stands in front.
  std::snprintf(caret, sizeof caret, "%*s %s\n", column + 1, "^", message.c_str());
  report += caret;
  if (file_) {
    const ViewerContext* c = GoalContext();
    const int total = c ? c->goalFunctionCount : 0;
    char summary[400];
    std::snprintf(summary, sizeof summary, kSummary, source_.c_str(), readHere_, readHere_ == 1 ? "" : "s", total,
                  total == 1 ? "" : "s");
    report += summary;
  }
  MessageBufferPrintf("%s", report.c_str());
  MessageBufferShow();
  ended_ = true;
  return false;
}

bool GoalReader::Expect(char c, const char* word) {
  const Token t = Next();
  if (t.kind == TokenKind::kCharacter && t.character == c) return true;
  return Fail(t.kind == TokenKind::kEnd ? static_cast<int>(line_.size()) : t.column,
              Format(kExpected, word, *lineNumber_));
}

// After the first named parameter only names are accepted, and a name needs a trace parameter
// before it: (1,2,a) is read, (a) and (1,a,2) are refused.
bool GoalReader::Parameters(GoalFunction* g) {
  bool named = false;
  for (;;) {
    const Token t = Next();
    const int column = t.kind == TokenKind::kEnd ? static_cast<int>(line_.size()) : t.column;
    if (!named && t.kind == TokenKind::kNumber) {
      if (g->traceArgCount >= kGoalMaxTraceArgs) return Fail(column, Format(kTooManyTraceArgs, nullptr, *lineNumber_));
      // At most nine digits go into atoi, so the number stays within the range of int.
      g->traceArgs[g->traceArgCount++].number = std::atoi(t.text.substr(0, 9).c_str());
    } else if (g->traceArgCount > 0 && t.kind == TokenKind::kIdentifier) {
      if (g->namedArgCount >= kGoalMaxNamedArgs) return Fail(column, Format(kTooManyNamedArgs, nullptr, *lineNumber_));
      g->namedArgs[g->namedArgCount].name = PlotStrDup(t.text.c_str());
      if (!g->namedArgs[g->namedArgCount].name) return false;
      g->namedArgs[g->namedArgCount++].value = kGoalNoValue;
      named = true;
    } else {
      return Fail(column, Format(kExpected, named ? "Identifier" : "Number", *lineNumber_));
    }
    const Token after = Next();
    if (after.kind == TokenKind::kCharacter && after.character == ',') continue;
    if (after.kind == TokenKind::kCharacter && after.character == ')') return true;
    return Fail(after.kind == TokenKind::kEnd ? static_cast<int>(line_.size()) : after.column,
                Format(kExpected, "\")\"", *lineNumber_));
  }
}

// The characters from the first non-blank one after "=" up to "{", line
// breaks removed and blanks kept (also those in front of the "{").
bool GoalReader::Expression(GoalFunction* g) {
  // Pieces from several lines are joined without a separator: "x2-" followed by "x1" on the next
  // line becomes "x2-x1".
  std::string expression;
  if (!SkipBlanks()) return Fail(static_cast<int>(line_.size()), Format(kExpected, "\"{\"", *lineNumber_));
  for (;;) {
    while (pos_ < line_.size() && line_[pos_] != '{') {
      if (std::strchr(kNotInExpression, line_[pos_]))
        return Fail(static_cast<int>(pos_), Format(kExpected, "\"{\"", *lineNumber_));
      expression += line_[pos_++];
    }
    if (pos_ < line_.size()) break;
    haveLine_ = false;
    if (!NextLine()) return Fail(static_cast<int>(line_.size()), Format(kExpected, "\"{\"", *lineNumber_));
  }
  ++pos_;  // the "{"
  g->expression = PlotStrDup(expression.c_str());
  return g->expression != nullptr;
}

bool GoalReader::TraceSections(GoalFunction* g) {
  for (;;) {
    const Token t = Next();
    const int column = t.kind == TokenKind::kEnd ? static_cast<int>(line_.size()) : t.column;
    if (t.kind != TokenKind::kNumber) return Fail(column, Format(kExpected, "Number", *lineNumber_));
    const int number = std::atoi(t.text.substr(0, 9).c_str());
    // slot is the position in the parameter list, not the number written: with (3,5) the section
    // "5|" fills slot 1. A slot is free until its searchText is set, so a second section for the
    // same number is refused unless the list names that number twice.
    int slot = -1;
    for (int i = 0; i < g->traceArgCount && slot < 0; ++i)
      if (g->traceArgs[i].number == number && !g->traceArgs[i].searchText) slot = i;
    if (slot < 0) return Fail(t.column, Format(kInvalidArgumentNumber, nullptr, *lineNumber_));
    if (!Expect('|', "\"|\"")) return false;
    std::string search;
    for (;;) {
      while (pos_ < line_.size() && line_[pos_] != ';' && line_[pos_] != '}') {
        // A "|" in here means that the next section has begun without a ";" before it, as in {1|
        // le(10%)!1 2| le(90%)!2}.
        if (line_[pos_] == '|')
          return Fail(static_cast<int>(pos_),
                      Format(kExpected, "Previous search commands not terminated, \";\"", *lineNumber_));
        search += line_[pos_++];
      }
      if (pos_ < line_.size()) break;
      haveLine_ = false;
      if (!NextLine()) return Fail(static_cast<int>(line_.size()), Format(kExpected, "\"}\"", *lineNumber_));
    }
    g->traceArgs[slot].searchText = PlotStrDup(search.c_str());
    if (!g->traceArgs[slot].searchText) return false;
    // Steps over the ";" or "}" that ended the search text; a ";" directly before the closing "}"
    // is accepted as well.
    if (line_[pos_++] == '}') return true;
    // After ";": another trace section, or the closing "}".
    if (!SkipBlanks()) return Fail(static_cast<int>(line_.size()), Format(kExpected, "\"}\"", *lineNumber_));
    if (line_[pos_] == '}') {
      ++pos_;
      return true;
    }
  }
}

// The comment lines' information, then the translation: a definition whose
// expression does not translate never enters the list, so a definition of
// the same name stays as it was.
bool GoalReader::Complete(GoalFunction* g, int* replaced) {
  // Descriptions number the parameters from 1, trace parameters first: for risetime(1,a)
  // "*#Arg2#*" describes a. The sum is at least 1, because Parameters demands a trace parameter.
  const int params = g->traceArgCount + g->namedArgCount;
  if (!comments_.description.empty()) {
    g->description = PlotStrDup(comments_.description.c_str());
    if (!g->description) return false;
  }
  if (!comments_.argDescriptions.empty()) {
    g->argDescriptions = static_cast<char**>(PlotAlloc(sizeof(char*) * static_cast<std::size_t>(params)));
    if (!g->argDescriptions) return false;
    std::memset(g->argDescriptions, 0, sizeof(char*) * static_cast<std::size_t>(params));
    // Numbers outside the list are dropped without a report, and the first description given for a
    // parameter wins.
    for (const auto& [n, text] : comments_.argDescriptions)
      if (n >= 1 && n <= params && !g->argDescriptions[n - 1]) g->argDescriptions[n - 1] = PlotStrDup(text.c_str());
  }
  // n is the position among the trace parameters, not the number written there: for (3,5) a 2
  // means trace parameter 5.
  for (int n : comments_.forceDb)
    if (n >= 1 && n <= g->traceArgCount) g->forceDb[n - 1] = 1;
  g->sourceFile = PlotStrDup(source_.c_str());
  // The definition's text as written, from its name up to its "}".
  const std::size_t after = line_.size() > pos_ ? line_.size() - pos_ : 0;
  // The last line was taken in whole, so whatever stands after the "}" is cut off again; a second
  // definition on the same line stays out of this one's text.
  definitionText_.resize(definitionText_.size() > after ? definitionText_.size() - after : 0);
  g->definition = PlotStrDup(definitionText_.c_str());
  if (!g->sourceFile || !g->definition) return false;
  if (GoalFunctionCompile(g) <= 0) {
    // GoalFunctionCompile gives no position, so the whole expression is shown with the caret under
    // its first character.
    shownLine_ = g->expression ? g->expression : "";
    return Fail(0, kInvalidExpression);
  }
  g->changed = 1;
  g->justRead = 1;
  // Adding comes after everything that can fail: from here on the list owns g, and a false result
  // would make Definition free a record that is still linked.
  if (GoalFunctionAddOrReplace(g) == 0) ++*replaced;
  ++readHere_;
  return true;
}

bool GoalReader::Definition(int* replaced, bool* done) {
  comments_ = CommentInfo();
  const Token name = Next();
  if (name.kind == TokenKind::kEnd) {
    *done = true;
    // No name can also mean that NextLine refused an overlong line, which has to end Run as an
    // error and not as the end of the section.
    return !failed_;
  }
  if (name.kind != TokenKind::kIdentifier) return Fail(name.column, Format(kExpected, "Identifier", *lineNumber_));
  inDefinition_ = true;
  definitionText_ = line_.substr(std::min(static_cast<std::size_t>(name.column), line_.size()));
  GoalFunction* g = GoalFunctionNew();
  if (!g) return false;
  g->name = PlotStrDup(name.text.c_str());
  const bool ok = g->name && Expect('(', "\"(\"") && Parameters(g) && Expect('=', "\"=\"") && Expression(g) &&
                  TraceSections(g) && Complete(g, replaced);
  inDefinition_ = false;
  if (!ok) GoalFunctionFree(g);
  return ok;
}

int GoalReader::Run(int* replaced) {
  *replaced = 0;
  if (!GoalContext()) return -1;
  for (bool done = false; !done;)
    if (!Definition(replaced, &done)) return -1;
  return failed_ ? -1 : 0;
}

}  // namespace

int GoalFunctionsRead(std::FILE* file, const char* sourceName, const char* text, int* lineNumber, int* replaced) {
  // The count goes on from the caller's value, so that definitions behind a section line are
  // reported with their line in the whole file.
  int lines = lineNumber ? *lineNumber : 0, replacedCount = 0;
  GoalReader reader(file, sourceName, file ? nullptr : (text ? text : ""), &lines);
  const int result = reader.Run(&replacedCount);
  if (lineNumber) *lineNumber = lines;
  if (replaced) *replaced = replacedCount;
  return result;
}

// A line break at the very end opens no further line: "a\n\nb\n" gives "a", an empty line and "b",
// then 0.
int TextReadLine(const char** position, std::string* line) {
  const char* p = *position;
  if (!p || *p == '\0') return 0;
  const char* end = std::strchr(p, '\n');
  const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
  line->assign(p, length);
  if (!line->empty() && line->back() == '\r') line->pop_back();
  *position = end ? end + 1 : p + length;
  return 1;
}

int GoalFunctionFileRead(const char* path, int* replaced) {
  // The viewer's paths are Windows paths (as the file question gives them).
  std::FILE* file = kfopen(path, "rb");
  if (!file) return -2;
  int lineNumber = 0;
  std::string line;
  bool section = false;
  // Only lines that end with a line break are compared, by their first 16 characters and in any
  // case, so text behind the "]" is ignored. The file is left just after the section line, which
  // is where GoalFunctionsRead starts.
  while (!section) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    section = strncasecmp(line.c_str(), "[GOAL FUNCTIONS]", 16) == 0;
    line.clear();
  }
  if (!section) {
    // No section line was found, so the whole file is read: rewind also clears the end-of-file
    // state, and the count starts again at 0.
    std::rewind(file);
    lineNumber = 0;
  }
  const int result = GoalFunctionsRead(file, path, nullptr, &lineNumber, replaced);
  std::fclose(file);
  return result;
}
