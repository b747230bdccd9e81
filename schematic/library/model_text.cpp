/*
 * Loads one definition of a model library as editor text, turns edited text back into library
 * lines, and writes those over a line range. Loading reads the whole file, walks its lines through
 * a small state machine and passes ".model" statement lines through SplitModelLine; saving goes
 * through JoinModelText and then ReplaceModelLines. AKO expansion sits between the two and loads
 * base definitions by the same route as the editor's own. The functions share no state: strings
 * and 1-based line numbers carry everything, so a range obtained by loading fits only as long as
 * the library's lines have not moved since.
 */
#include "schematic/library/model_text.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"

namespace {

constexpr int kMsgNotFound = 3220;  // "Part not found"

bool StartsNoCase(const std::string& s, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// The slash lets a clause such as "DEV/GAUSS=5%" be read as one name, which IsToleranceName then
// recognises by its first three letters.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/'; }

std::string TrimRight(std::string s) {
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return TrimRight(s.substr(b));
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string* out) {
  // A read that fails midway leaves the blocks read so far in *out, so callers have to go by the
  // return value and not by the content.
  out->clear();
  CManagedFile file{CPathName(path), "rb"};
  if (file.m_state == MF_STATE_FAILED) return false;
  char block[16384];
  for (;;) {
    std::size_t got = 0;
    if (file.Read(block, 1, sizeof block, &got) != 0) {
      file.Close();
      return false;
    }
    if (got == 0) break;
    out->append(block, got);
  }
  file.Close();
  return true;
}

// The lines of content with their line ends ("\n" or "\r\n", none on a last
// line that has none).
std::vector<std::string> RawLines(const std::string& content) {
  // Joined in order, the pieces give content back byte for byte, which ReplaceModelLines relies on
  // for the lines it keeps. "a\r\nb" gives "a\r\n" and "b"; empty content gives no lines.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < content.size()) {
    const std::size_t nl = content.find('\n', at);
    const std::size_t end = nl == std::string::npos ? content.size() : nl + 1;
    lines.push_back(content.substr(at, end - at));
    at = end;
  }
  return lines;
}

std::string WithoutLineEnd(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// One "name = value" of a statement line: where its name begins and where
// it (with its tolerance clauses) ends.
struct Assignment {
  std::size_t begin = 0;
  std::size_t nameEnd = 0;
  std::size_t end = 0;
};

// The assignment whose name begins at i, when there is one there.
bool ReadAssignment(const std::string& s, std::size_t i, Assignment* a) {
  // The look at the character before i keeps a match from starting in the middle of a word: in
  // "1a=3" the "a" follows a name character and is refused.
  if (i >= s.size() || !IsNameStart(s[i]) || (i > 0 && IsNameChar(s[i - 1]))) return false;
  std::size_t j = i;
  while (j < s.size() && IsNameChar(s[j])) ++j;
  const std::size_t nameEnd = j;
  while (j < s.size() && IsBlank(s[j])) ++j;
  if (j >= s.size() || s[j] != '=') return false;
  ++j;
  while (j < s.size() && IsBlank(s[j])) ++j;
  const std::size_t valueBegin = j;
  // A value is one word: an expression with blanks in it keeps its other
  // words with it as the text between assignments.
  while (j < s.size() && !IsBlank(s[j]) && s[j] != ')' && s[j] != '(' && s[j] != ',') ++j;
  // A name and "=" with nothing usable after them, or with a parenthesis or comma next, are no
  // assignment. For "Rs = 0.5 )" the result is begin 0, nameEnd 2 and end 8, so the blanks around
  // "=" belong to it.
  if (j == valueBegin) return false;
  a->begin = i;
  a->nameEnd = nameEnd;
  a->end = j;
  return true;
}

bool IsToleranceName(const std::string& s, const Assignment& a) {
  const std::string name = s.substr(a.begin, a.nameEnd - a.begin);
  return StartsNoCase(name, "dev") || StartsNoCase(name, "lot");
}

// The assignments of code (a line without its ";" comment), tolerance
// clauses merged into the assignment before them.
std::vector<Assignment> Assignments(const std::string& code) {
  std::vector<Assignment> out;
  std::size_t i = 0;
  while (i < code.size()) {
    Assignment a;
    if (ReadAssignment(code, i, &a)) {
      // A clause is merged only when nothing but blanks separates it from the assignment before.
      // "BF=100 DEV=5% IS=1e-14" gives two entries, "BF=100 DEV=5%" and "IS=1e-14"; moving the end
      // lets a second clause attach the same way.
      if (!out.empty() && IsToleranceName(code, a) && code.find_first_not_of(" \t", out.back().end) == a.begin)
        out.back().end = a.end;
      else
        out.push_back(a);
      i = a.end;
      continue;
    }
    // A word that starts no assignment is skipped whole, so the next try begins at a word
    // boundary.
    if (IsNameStart(code[i])) {
      while (i < code.size() && IsNameChar(code[i])) ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// The word that follows the first seven characters of a statement line
// (".model " or ".subckt"), and where it begins.
std::string StatementName(const std::string& line, std::size_t* begin) {
  // The fixed seven characters serve both keywords: ".model " includes its blank, while the blank
  // after ".subckt" is skipped by the loop below. The min keeps a shorter line in bounds, and its
  // name is then empty.
  std::size_t i = std::min<std::size_t>(7, line.size());
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::size_t j = i;
  while (j < line.size() && !IsBlank(line[j]) && line[j] != '(' && line[j] != '\r' && line[j] != '\n') ++j;
  if (begin) *begin = i;
  return line.substr(i, j - i);
}

// The word after the colon at text[at], up to a blank, a tab or a line end.
std::string WordAt(const std::string& text, std::size_t at) {
  std::size_t j = at;
  while (j < text.size() && !IsBlank(text[j]) && text[j] != '\r' && text[j] != '\n') ++j;
  return text.substr(at, j - at);
}

// Writes content to a fresh temporary beside target and renames it over
// target: 0, or kMsgModelCannotWrite with target unchanged.
int ReplaceFileContent(const char* target, const std::string& content) {
  const int rc = WriteReplacementFile(target, "wb", "model", kMsgModelCannotWrite, [&](CManagedFile* out) {
    return content.empty() ? 0 : out->Write(content.data(), 1, content.size());
  });
  return rc == 0 ? 0 : kMsgModelCannotWrite;
}

// Text with its carriage returns taken out and a line end at its end.
std::string WithLineEnd(std::string text) {
  // Empty text stays empty instead of becoming a blank line, so replacing a range by nothing
  // simply removes its lines.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

}  // namespace

// The line is cut at its first ";", the part before it is divided at the assignments, and the
// comment is put back on the last piece. "+ BF=100 DEV=5% IS=1e-14) ;x" gives "BF=100 DEV=5%",
// "IS=1e-14" and ") ;x". A line holding only "+" gives no pieces and so disappears from the
// editor's text.
std::vector<std::string> SplitModelLine(const std::string& input) {
  std::string line = TrimRight(input);
  std::size_t start = 0;
  if (!line.empty() && line[0] == '+') start = 1;
  const std::size_t semicolon = line.find(';', start);
  const std::string code = line.substr(0, semicolon);
  const std::string comment = semicolon == std::string::npos ? std::string() : Trim(line.substr(semicolon));
  std::vector<std::string> out;
  const std::vector<Assignment> found = Assignments(code);
  // A "+" cannot begin a name, so the first assignment starts at or after start and the
  // subtraction below cannot wrap.
  const std::size_t headEnd = found.empty() ? code.size() : found.front().begin;
  const std::string head = Trim(code.substr(start, headEnd - start));
  if (!head.empty()) out.push_back(head);
  for (std::size_t k = 0; k < found.size(); ++k) {
    // What stands between this assignment and the next (a comma, a stray
    // word) stays with it; a closing parenthesis after the last one gets
    // a line of its own.
    const std::size_t to = k + 1 < found.size() ? found[k + 1].begin : code.size();
    std::string piece = code.substr(found[k].begin, to - found[k].begin);
    std::string tail;
    if (k + 1 == found.size()) {
      // Positions in found count from the start of code, whereas piece starts at the assignment,
      // hence the difference.
      tail = Trim(piece.substr(found[k].end - found[k].begin));
      piece = piece.substr(0, found[k].end - found[k].begin);
    }
    out.push_back(Trim(piece));
    if (!tail.empty()) out.push_back(tail);
  }
  if (!comment.empty()) {
    if (out.empty())
      out.push_back(comment);
    else
      out.back() += " " + comment;
  }
  return out;
}

int LoadModelDefinition(const char* library, int modelLine, const char* renameTo, ModelDefinition* out) {
  *out = ModelDefinition();
  std::string content;
  if (!library || !ReadWholeFile(library, &content)) return kMsgModelCannotOpen;
  const std::vector<std::string> lines = RawLines(content);
  const int count = static_cast<int>(lines.size());
  enum State { kBefore, kInside, kAfterEnds } state = kBefore;
  const int start = std::max(1, modelLine - kModelCommentLookBack);
  bool truncated = false;
  std::vector<std::string> kept;  // the definition's lines so far, without line ends
  std::string oldName;
  int first = start;
  int last = 0;
  bool separator = false;

  for (int n = start; n <= count && last == 0; ++n) {
    std::string line = WithoutLineEnd(lines[static_cast<std::size_t>(n - 1)]);
    const bool comment = !line.empty() && line[0] == '*';
    const bool dollar = line.compare(0, 2, "*$") == 0;
    // A "+" line counts as a statement here, so the continuation lines of the preceding definition
    // are not mistaken for this one's comment block. Empty and indented lines do not count and are
    // gathered with the comments.
    const bool statement = !line.empty() && !comment && !IsBlank(line[0]);
    switch (state) {
      case kBefore:
        // A separator starts the block afresh on the line after it, as does a foreign statement in
        // the last branch. What is left in kept on reaching modelLine is the text directly above
        // the statement, and first is the line where that text begins.
        if (dollar) {
          first = n + 1;
          kept.clear();
        } else if (!statement) {
          kept.push_back(line);
        } else if (n == modelLine) {
          state = kInside;
          out->isModel = StartsNoCase(line, ".model");
          std::size_t at = 0;
          // oldName keeps the library's spelling, since the ".ends" test below compares with it
          // and it is also what out->name receives, even on a rename.
          oldName = StatementName(line, &at);
          if (renameTo && *renameTo) line.replace(at, oldName.size(), renameTo);
          kept.push_back(line);
        } else {
          first = n + 1;
          kept.clear();
        }
        break;
      case kInside:
        if (out->isModel) {
          if (dollar || (!line.empty() && line[0] == '.')) {
            last = dollar ? n : n - 1;
            separator = true;
          } else {
            kept.push_back(line);
          }
        } else {
          // Inside a subcircuit only ".ends" changes the state, so inner ".model" lines and "*$"
          // lines are kept as part of the block.
          if (StartsNoCase(line, ".ends")) {
            state = kAfterEnds;
            std::size_t at = 5;
            while (at < line.size() && IsBlank(line[at])) ++at;
            const std::string word = WordAt(line, at);
            // On a rename, a name after ".ends" that repeats the old one is removed, because it
            // would no longer match the statement: ".ENDS OPA" becomes ".ENDS". Another word there
            // is left alone.
            if (renameTo && *renameTo && !word.empty() && strcasecmp(word.c_str(), oldName.c_str()) == 0)
              line = TrimRight(line.substr(0, at) + line.substr(at + word.size()));
          }
          kept.push_back(line);
        }
        break;
      case kAfterEnds:
        // Only plain comment lines directly after ".ends" still belong to the definition. A blank
        // line ends the range as a statement does, and stays in the library when the range is
        // replaced.
        if (comment && !dollar) {
          kept.push_back(line);
        } else {
          last = dollar ? n : n - 1;
          separator = true;
        }
        break;
    }
  }
  // Reached when modelLine lies outside the file, or is an empty, indented or comment line, since
  // none of these enters kInside.
  if (state == kBefore) return kMsgNotFound;
  // Zero means that the file ended before anything closed the definition; the range then runs to
  // the last line. In that case no "*$" is added, whereas a definition closed by the next
  // statement gets one in its text.
  if (last == 0) last = count;
  if (separator) kept.emplace_back("*$");

  // The text: model statement lines one parameter per line, every line in
  // pieces the reader's line buffer holds.
  auto add = [&](const std::string& piece) {
    // The test for the end comes after the output, so an empty line still yields its "\r\n". A
    // piece of 2000 bytes becomes parts of 1023 and 977, and one of exactly 1023 stays whole. The
    // 2 in the size test is the line end.
    for (std::size_t at = 0;; at += kModelLineSize - 1) {
      const std::string part = piece.substr(at, kModelLineSize - 1);
      if (out->text.size() + part.size() + 2 > static_cast<std::size_t>(kModelTextLimit))
        truncated = true;
      else
        out->text += part + "\r\n";
      if (at + kModelLineSize - 1 >= piece.size()) break;
    }
  };
  for (const std::string& line : kept) {
    if (out->isModel && !line.empty() && (line[0] == '.' || line[0] == '+')) {
      for (const std::string& piece : SplitModelLine(line)) add(piece);
    } else {
      add(line);
    }
  }
  out->reformatted = out->isModel;
  out->firstLine = first;
  out->lastLine = last;
  out->name = oldName;
  // A truncated definition is still filled in completely apart from the parts left out, including
  // its line range.
  return truncated ? kMsgModelTooLarge : 0;
}

std::string JoinModelText(const std::string& input, bool reformatted) {
  std::string text = WithLineEnd(input);
  if (!reformatted) return text;
  std::string out;
  std::string current;
  bool begun = false;     // the first statement line was seen
  bool breakNext = false;  // the last piece held a ";" comment
  auto flush = [&] {
    if (!current.empty()) out += current + "\n";
    current.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    // WithLineEnd has put a line end after the last line, so nl is always found here.
    const std::size_t nl = text.find('\n', at);
    const std::string line = text.substr(at, nl - at);
    at = nl + 1;
    // The comment block above the statement is copied as it stands, blank lines included; after
    // the first "." line blank lines are dropped.
    if (!begun && (line.empty() || line[0] != '.')) {
      out += line + "\n";
      continue;
    }
    // A comment line cannot stand inside a joined line, so the gathered line is written first. The
    // empty current then makes the next piece start with "+ ", which continues the statement
    // across the comment.
    if (!line.empty() && line[0] == '*') {
      flush();
      out += line + "\n";
      continue;
    }
    const std::string piece = Trim(line);
    if (piece.empty()) continue;
    if (line[0] == '.') {
      // A statement of its own starts a line of its own.
      flush();
      current = piece + " ";
    } else if (current.empty()) {
      // The blank added after a piece is counted in current. With current at 70 characters a piece
      // of 7 still fits (70 + 7 + 1 = 78), while one of 8 starts a new "+ " line.
      current = (begun ? "+ " : "") + piece + " ";
    } else if (breakNext || current.size() + piece.size() + 1 > static_cast<std::size_t>(kModelJoinedLineWidth)) {
      flush();
      current = "+ " + piece + " ";
    } else {
      current += piece + " ";
    }
    begun = true;
    // A ";" comment runs to the end of its line, so a parameter joined after it would become
    // comment text.
    breakNext = piece.find(';') != std::string::npos;
  }
  flush();
  return out;
}

std::string FirstModelStatement(const std::string& text, std::string* name) {
  std::size_t at = std::string::npos;
  if (!text.empty() && text[0] == '.') {
    at = 0;
  } else {
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', nl + 1))
      if (nl + 1 < text.size() && text[nl + 1] == '.') {
        at = nl + 1;
        break;
      }
  }
  if (name) name->clear();
  if (at == std::string::npos) return std::string();
  // Stopping at either character makes this work on the editor's "\r\n" text as well as on library
  // text with plain "\n".
  const std::size_t end = text.find_first_of("\r\n", at);
  const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  if (name) *name = StatementName(line, nullptr);
  return line;
}

std::size_t FindAkoReference(const std::string& text) {
  std::size_t previous = std::string::npos;
  for (std::size_t colon = text.find(':'); colon != std::string::npos;
       previous = colon, colon = text.find(':', colon + 1)) {
    const std::size_t nl = text.rfind('\n', colon);
    const std::size_t lineStart = nl == std::string::npos ? 0 : nl + 1;
    std::size_t from = lineStart;
    // On the same line the search for ";" starts after the previous colon; a previous colon on an
    // earlier line changes nothing.
    if (previous != std::string::npos && previous + 1 > from) from = previous + 1;
    if (text[lineStart] == '*') continue;
    if (text.find(';', from) < colon) continue;
    // The three characters before the colon must lie on the same line. In ".model Q2 AKO:Q1 NPN"
    // the colon is at 13 and the result is 14, where WordAt then reads "Q1".
    if (colon >= lineStart + 3 && strncasecmp(text.c_str() + colon - 3, "ako", 3) == 0) return colon + 1;
  }
  return std::string::npos;
}

std::vector<std::string> ModelTextLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& raw : RawLines(text)) lines.push_back(WithoutLineEnd(raw));
  return lines;
}

std::vector<ModelParameter> ModelParameters(const std::string& text) {
  std::vector<ModelParameter> out;
  for (const std::string& line : ModelTextLines(text)) {
    if (line.empty() || line[0] == '*') continue;
    const std::string code = line.substr(0, line.find(';'));
    for (const Assignment& a : Assignments(code))
      out.push_back({code.substr(a.begin, a.nameEnd - a.begin), code.substr(a.begin, a.end - a.begin)});
  }
  return out;
}

bool SetsModelParameter(const std::string& text, const std::string& name) {
  if (name.empty()) return false;
  // Adding on the left side avoids an unsigned wrap when name is longer than text; the loop then
  // does not run.
  for (std::size_t at = 0; at + name.size() <= text.size(); ++at) {
    if (strncasecmp(text.c_str() + at, name.c_str(), name.size()) != 0) continue;
    // Together with the test after the name this demands a whole word: "BF" is not found in
    // "XBF=1" or "BFX=1".
    if (at > 0 && IsNameChar(text[at - 1])) continue;
    const std::size_t after = at + name.size();
    if (after < text.size() && (text[after] == '=' || IsBlank(text[after]))) return true;
  }
  return false;
}

int ExpandAkoReferences(std::string* text, const ModelFinder& find) {
  const std::size_t reference = FindAkoReference(*text);
  if (reference == std::string::npos) return kMsgModelNoAko;
  // Work is done on a copy, so the error returns in the loop leave the caller's text as it was.
  std::string work = *text;
  std::string base = WordAt(work, reference);
  std::size_t insertAt = reference + base.size();
  std::set<std::string> expanded;
  // A name already in the set ends the loop, so bases that refer to each other in a circle
  // terminate. Upper case makes "q1" and "Q1" the same base.
  while (!base.empty() && expanded.insert(Upper(base)).second) {
    std::string library;
    int line = 0;
    if (!find || !find(base, &library, &line) || line <= 0) return kMsgNotFound;
    ModelDefinition definition;
    if (const int rc = LoadModelDefinition(library.c_str(), line, nullptr, &definition)) return rc;
    for (const ModelParameter& p : ModelParameters(definition.text)) {
      // The test looks at work, which already holds what nearer bases supplied, so the nearest
      // definition wins. If Q2 has BF=50 and its base Q1 has BF=100 and IS=1e-14, then BF=50 and
      // IS=1e-14 are inserted.
      if (SetsModelParameter(work, p.name)) continue;
      const std::string inserted = "\r\n" + p.text;
      work.insert(insertAt, inserted);
      // Moving the position past the inserted text keeps the parameters in the order in which the
      // bases list them.
      insertAt += inserted.size();
    }
    // The next base is looked up in the text just loaded, because work still holds its own first
    // reference.
    const std::size_t next = FindAkoReference(definition.text);
    base = next == std::string::npos ? std::string() : WordAt(definition.text, next);
  }
  *text = work;
  return 0;
}

int ReplaceModelLines(const char* library, int firstLine, int lastLine, const std::string& text) {
  if (!library || !*library) return kMsgModelCannotWrite;
  std::string content;
  const bool exists = PathIsFile(library) != 0;
  if (exists && !ReadWholeFile(library, &content)) return kMsgModelCannotOpen;
  // A library the user may not write stays as it is, though a rename could
  // replace it.
  if (exists && kaccess(CPathName(library).GetFullPath(), 2) != 0) return kMsgModelCannotWrite;
  const std::vector<std::string> lines = RawLines(content);
  const int count = static_cast<int>(lines.size());
  firstLine = std::max(1, firstLine);
  std::string result;
  for (int n = 1; n < firstLine && n <= count; ++n) result += lines[static_cast<std::size_t>(n - 1)];
  // A last line without a line end gets one here, otherwise the new text would run on in that
  // line.
  if (!result.empty() && result.back() != '\n') result += '\n';
  result += WithLineEnd(text);
  for (int n = std::max(lastLine + 1, firstLine); n <= count; ++n) result += lines[static_cast<std::size_t>(n - 1)];
  return ReplaceFileContent(library, result);
}

int AppendModelText(const char* library, const std::string& text) {
  // A first line beyond the end makes the copy loop take the whole library. The last line is one
  // less, which makes the range empty, and adding 1 to it does not overflow.
  return ReplaceModelLines(library, 1 << 30, (1 << 30) - 1, text);
}
