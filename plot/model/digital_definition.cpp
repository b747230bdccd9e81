// Digital trace definitions: lexer, the logic and bus grammars, making the
// traces, and the list, range and file-section expansions.
#include "plot/model/digital_definition.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "plot/model/digital_evaluate.h"
#include "plot/model/digital_program.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/range_expansion.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"

namespace {

// Operators by code: their positions in this text.
constexpr char kOperators[] = "()&{},;~-+*/^|";
// Each code equals the index of its character in kOperators, because Lex takes the code straight
// from the position strchr finds: "&" is at 2, the value of kAnd. A new operator needs the same
// place in both.
enum OperatorCode { kOpen = 0, kClose, kAnd, kBraceOpen, kBraceClose, kComma, kSemicolon, kTilde, kMinus, kPlus,
                    kTimes, kSlash, kCaret, kBar };
// A letter's position is its state number, which the parser adds to kWordState0: 'R is state 3.
constexpr char kStateLetters[] = "01XRFZ";
// Radix letters before a quote: the number's base.
struct RadixLetter {
  char letter;
  int base;
};
constexpr RadixLetter kRadixLetters[] = {{'X', 16}, {'H', 16}, {'D', 10}, {'O', 8}, {'B', 2}};
// Radix letters after the second ";" and the trace kind they give.
struct RadixKind {
  char letter;
  std::uint32_t kind;
};
// X and H both give kind 1, which is also the kind a bus gets when no radix is written.
constexpr RadixKind kRadixKinds[] = {{'X', 1}, {'H', 1}, {'D', 2}, {'O', 3}, {'B', 4}};
// Nesting of parentheses and braces the parser follows.
constexpr int kMaxNesting = kDigitalParserWords;
// Members of one group of a name found in several sections.
constexpr int kMaxGroupMembers = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsNameChar(char c) { return IsDefinitionNameChar(c); }
bool IsWordChar(char c) { return IsAlnum(c) || c == '_' || c == '@'; }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

enum TokenKind { kTokenEnd, kTokenOperator, kTokenState, kTokenNumber, kTokenSignal, kTokenWord, kTokenError };

// Only the fields belonging to the token's kind are filled. The kind starts as kTokenError, so a
// token counts as an error until a branch of Lex sets another kind.
struct Token {
  TokenKind kind = kTokenError;
  int op = -1;                    // operator code
  std::int32_t state = 0;         // state constant
  int width = 0;                  // number
  std::uint32_t value = 0;
  std::vector<std::int32_t> indexes;  // signal
  bool group = false;
  std::string text;               // signal or word text
  std::size_t end = 0;            // offset behind the token
};

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char u = Upper(c);
  // Anything that is not a hexadecimal digit gives 99, above every base in kRadixLetters, so the
  // digit loop in ReadNumber stops there.
  return u >= 'A' && u <= 'F' ? u - 'A' + 10 : 99;
}

// The digits of a number in base at text[i]: false for a lexical error.
bool ReadNumber(const std::string& text, std::size_t* i, int base, Token* t) {
  std::string digits;
  std::size_t read = 0;
  while (*i < text.size() && DigitValue(text[*i]) < base) {
    // The limit counts every digit read, including the leading zeros that are not kept.
    if (++read > static_cast<std::size_t>(kDigitalNameLimit)) return false;
    // With leading zeros dropped, the size checks and the width of a binary number see significant
    // digits only: B'0011 is kept as "11" and gets width 2.
    if (!(digits.empty() && text[*i] == '0')) digits += Upper(text[*i]);
    ++*i;
  }
  if (read == 0) return false;
  if (digits.empty()) digits = "0";
  const std::size_t n = digits.size();
  // Admits just the values that fit 32 bits. Eleven octal digits fit when the first is at most 3
  // (37777777777 is 2^32 - 1). Ten decimal digits can be compared as text because both strings
  // have the same length.
  if ((base == 2 && n > 32) || (base == 16 && n > 8) || (base == 8 && (n > 11 || (n == 11 && digits[0] > '3'))) ||
      (base == 10 && (n > 10 || (n == 10 && digits > "4294967295"))))
    return false;
  std::uint64_t v = 0;
  for (char c : digits) v = v * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(c));
  t->kind = kTokenNumber;
  t->value = static_cast<std::uint32_t>(v);
  if (base == 2) {
    t->width = static_cast<int>(n);
  } else {
    // The width reaches up to the highest bit set and is at least 1: D'10 gives 4, D'0 gives 1.
    // The test against 32 comes first because shifting a 32-bit value by 32 is undefined.
    t->width = 1;
    while (t->width < 32 && (t->value >> t->width) != 0) ++t->width;
  }
  return true;
}

// Reads the token at *at (blanks skipped) and moves behind it.
Token Lex(const std::string& text, std::size_t* at, std::vector<std::int32_t>* scratch) {
  // The order of the attempts decides what a text means: state constant, number with a radix
  // letter, signal name, word, operator. A name the host knows is therefore a signal even where a
  // word is wanted, which ParseSuffixes has to allow for.
  std::size_t i = *at;
  while (i < text.size() && IsBlank(text[i])) ++i;
  Token t;
  if (i >= text.size()) {
    t.kind = kTokenEnd;
    t.end = *at = i;
    return t;
  }
  const char c = text[i];
  const char* letter = i + 1 < text.size() ? std::strchr(kStateLetters, Upper(text[i + 1])) : nullptr;
  // strchr also matches the table's terminating zero, so a zero character in the text has to be
  // ruled out separately.
  if (c == '\'' && letter && text[i + 1] != '\0') {
    t.kind = kTokenState;
    t.state = static_cast<std::int32_t>(letter - kStateLetters);
    t.end = *at = i + 2;
    return t;
  }
  if (i + 1 < text.size() && text[i + 1] == '\'') {
    for (const RadixLetter& r : kRadixLetters)
      if (Upper(c) == r.letter) {
        std::size_t j = i + 2;
        if (!ReadNumber(text, &j, r.base, &t)) t.kind = kTokenError;
        t.end = *at = j;
        return t;
      }
  }
  std::size_t j = i;
  while (j < text.size() && IsNameChar(text[j])) ++j;
  if (j - i > static_cast<std::size_t>(kDigitalNameLimit)) {
    t.kind = kTokenError;
    return t;
  }
  if (j > i) {
    const std::string name = text.substr(i, j - i);
    int count = 0;
    // The whole run of name characters is looked up at once. The answer 2 marks a group, which
    // later gives one trace per member. An unknown name is read again from i as a word, and since
    // no expression accepts a word, a definition using it fails to parse.
    const int found = Host().DigitalSignalLookup(name.c_str(), scratch->data(), static_cast<int>(scratch->size()), &count);
    if (found != 0 && count > 0) {
      t.kind = kTokenSignal;
      t.indexes.assign(scratch->begin(), scratch->begin() + count);
      t.group = found == 2;
      t.text = name;
      t.end = *at = j;
      return t;
    }
  }
  j = i;
  while (j < text.size() && IsWordChar(text[j])) ++j;
  if (j > i) {
    t.kind = kTokenWord;
    t.text = text.substr(i, j - i);
    t.end = *at = j;
    return t;
  }
  const char* op = std::strchr(kOperators, c);
  if (op && c != '\0') {
    t.kind = kTokenOperator;
    t.op = static_cast<int>(op - kOperators);
    t.end = *at = i + 1;
    return t;
  }
  t.kind = kTokenError;
  return t;
}

// Recursive descent over the token stream, writing the parser's words.
class Parser {
 public:
  // Holds a reference to the text, which must outlive the parser, and writes straight into out, so
  // a failed attempt leaves its words there.
  Parser(const std::string& text, DigitalDefinition* out) : text_(text), out_(out), scratch_(kMaxGroupMembers) {}

  // Restarts from the beginning of the text with an empty output.
  void Restart() {
    // Of out, only the words and the group name ends are emptied; kind and alias are left to the
    // caller. depth_ has to be reset because a parse that fails at the nesting limit leaves it
    // raised.
    at_ = 0;
    havePeek_ = false;
    depth_ = 0;
    out_->words.clear();
    out_->groupNameEnds.clear();
  }
  // Both grammars share the order of precedence, loosest first: |, ^, &. The bus grammar continues
  // with + and -, then * and /. Words come out in postfix order: with A at index 4 and B at 7, A|B
  // gives 4, kWordEnd, 7, kWordEnd, kWordOr.
  bool LogicExpression() { return Chain(&Parser::LogicTerm, kBar, kWordOr); }
  bool BusExpression() { return Chain(&Parser::BusXor, kBar, kWordOr); }
  // One token of lookahead: at_ already stands behind the token although it has not been taken.
  // The reference is to peek_, which the next read overwrites, so Take hands out a copy.
  const Token& Peek() {
    if (!havePeek_) {
      peek_ = Lex(text_, &at_, &scratch_);
      havePeek_ = true;
    }
    return peek_;
  }
  Token Take() {
    Peek();
    havePeek_ = false;
    return peek_;
  }
  bool IsOperator(int op) { return Peek().kind == kTokenOperator && Peek().op == op; }

 private:
  bool Emit(std::int32_t word) {
    if (out_->words.size() >= static_cast<std::size_t>(kDigitalParserWords)) return false;
    out_->words.push_back(word);
    return true;
  }
  // item { op item }, writing word after each right item.
  bool Chain(bool (Parser::*item)(), int op, std::int32_t word) {
    if (!(this->*item)()) return false;
    while (IsOperator(op)) {
      Take();
      if (!(this->*item)() || !Emit(word)) return false;
    }
    return true;
  }
  bool LogicTerm() { return Chain(&Parser::LogicFactor, kCaret, kWordXor); }
  bool LogicFactor() { return Chain(&Parser::LogicPrimary, kAnd, kWordAnd); }
  bool Nested(bool (Parser::*inner)(), int close) {
    if (++depth_ > kMaxNesting) return false;
    const bool ok = (this->*inner)() && IsOperator(close);
    if (ok) Take();
    --depth_;
    return ok;
  }
  // A single signal is written as its index and kWordEnd, a group as kWordGroup, its indexes and
  // kWordEnd. MemberProgram and Groups walk the words by this layout. The end of a group's name is
  // kept so that WithSection can insert a section number there.
  bool Signal(const Token& t) {
    if (t.group) {
      if (!Emit(kWordGroup)) return false;
      for (std::int32_t index : t.indexes)
        if (!Emit(index)) return false;
      out_->groupNameEnds.push_back(t.end);
    } else if (!Emit(t.indexes[0])) {
      return false;
    }
    return Emit(kWordEnd);
  }
  bool LogicPrimary() {
    const Token t = Take();
    if (t.kind == kTokenState) return Emit(kWordState0 + t.state);
    if (t.kind == kTokenSignal) return Signal(t);
    if (t.kind != kTokenOperator) return false;
    if (t.op == kOpen) return Nested(&Parser::LogicExpression, kClose);
    // The recursion takes one primary only, so ~ binds tighter than the binary operators: ~A&B is
    // (~A)&B.
    if (t.op == kTilde) {
      if (++depth_ > kMaxNesting) return false;
      const bool ok = LogicPrimary() && Emit(kWordNot);
      --depth_;
      return ok;
    }
    return false;
  }
  bool BusXor() { return Chain(&Parser::BusAnd, kCaret, kWordXor); }
  bool BusAnd() { return Chain(&Parser::BusSum, kAnd, kWordAnd); }
  bool BusSum() {
    if (!BusProduct()) return false;
    while (IsOperator(kPlus) || IsOperator(kMinus)) {
      // Writing the word right after each right operand groups the chain from the left: A-B-C
      // becomes A, B, subtract, C, subtract.
      const std::int32_t word = Take().op == kPlus ? kWordAdd : kWordSubtract;
      if (!BusProduct() || !Emit(word)) return false;
    }
    return true;
  }
  bool BusProduct() {
    if (!BusPrimary()) return false;
    while (IsOperator(kTimes) || IsOperator(kSlash)) {
      const std::int32_t word = Take().op == kTimes ? kWordMultiply : kWordDivide;
      if (!BusPrimary() || !Emit(word)) return false;
    }
    return true;
  }
  bool Members() {
    int members = 0;
    // Each member is a logic expression, even inside a bus expression. The comma is optional and
    // may also stand before the closing brace, so {A,B} and {A,B,} both have two members; {} is
    // refused by the count check below.
    while (!IsOperator(kBraceClose)) {
      if (Peek().kind == kTokenEnd || !LogicExpression()) return false;
      ++members;
      if (IsOperator(kComma)) Take();
    }
    if (members < 1 || members > kMaxBusWidth) return false;
    return Emit(kWordMakeBus) && Emit(members);
  }
  bool BusPrimary() {
    const Token& t = Peek();
    if (t.kind == kTokenNumber) {
      const Token n = Take();
      // The constant follows as its width, its high 16 bits only when the width is above 16, and
      // its low 16 bits: H'12345 gives 17, 1, 0x2345. The width tells a reader how many words
      // follow.
      if (!Emit(kWordBusConstant) || !Emit(n.width)) return false;
      if (n.width > 16 && !Emit(static_cast<std::int32_t>(n.value >> 16))) return false;
      return Emit(static_cast<std::int32_t>(n.value & 0xFFFFu));
    }
    if (t.kind == kTokenOperator && t.op == kOpen) {
      Take();
      return Nested(&Parser::BusExpression, kClose);
    }
    if (t.kind == kTokenOperator && t.op == kBraceOpen) {
      Take();
      return Nested(&Parser::Members, kBraceClose);
    }
    if (t.kind == kTokenOperator && t.op == kTilde) {
      Take();
      if (++depth_ > kMaxNesting) return false;
      const bool ok = BusPrimary() && Emit(kWordNot);
      --depth_;
      return ok;
    }
    // Parentheses and ~ were handled above with bus operands, so only signals and state constants
    // can succeed here.
    return LogicPrimary();
  }

  const std::string& text_;
  DigitalDefinition* out_;
  std::vector<std::int32_t> scratch_;
  std::size_t at_ = 0;
  bool havePeek_ = false;
  Token peek_;
  int depth_ = 0;
};

// The suffixes after the expression: ";" alias, then for a bus ";" radix.
bool ParseSuffixes(Parser& p, bool bus, DigitalDefinition* d) {
  // EndsExpression only peeked, so this token is either the end or the ";" before the alias.
  Token t = p.Take();
  if (t.kind == kTokenEnd) return true;
  t = p.Take();
  // An alias that is also the name of a signal is refused.
  if (t.kind == kTokenSignal) return false;
  if (t.kind == kTokenWord) {
    d->hasAlias = true;
    d->alias = t.text.substr(0, kDigitalAliasLimit);
    t = p.Take();
  }
  if (t.kind == kTokenEnd) return true;
  // With an empty alias the token in hand is already the second ";", so a bus definition ending in
  // ";;D" sets the radix without an alias. A logic definition may have nothing behind its alias.
  if (!bus || t.kind != kTokenOperator || t.op != kSemicolon) return false;
  t = p.Take();
  if (t.kind == kTokenEnd) return true;
  // A signal may be named like a radix letter, and Lex then reports a signal, so both kinds are
  // accepted if the text is one character long.
  if ((t.kind != kTokenWord && t.kind != kTokenSignal) || t.text.size() != 1) return false;
  bool known = false;
  for (const RadixKind& r : kRadixKinds)
    if (Upper(t.text[0]) == r.letter) {
      d->kind = r.kind;
      known = true;
    }
  return known && p.Take().kind == kTokenEnd;
}

bool EndsExpression(Parser& p) {
  const Token& t = p.Peek();
  return t.kind == kTokenEnd || (t.kind == kTokenOperator && t.op == kSemicolon);
}

// The program of member position member: groups replaced by that member,
// the -1 behind every signal dropped, one -1 at the end.
std::vector<std::int32_t> MemberProgram(const std::vector<std::int32_t>& words, std::size_t member) {
  // member must be below the size of every group, which holds because TraceCountOf compared the
  // sizes first. For a group of 5 and 9 joined by & with signal 7, member 1 gives 9, 7, kWordAnd,
  // kWordEnd.
  std::vector<std::int32_t> program;
  for (std::size_t k = 0; k < words.size();) {
    const std::int32_t w = words[k];
    if (w >= 0) {
      program.push_back(w);
      k += 2;
    } else if (w == kWordGroup) {
      std::size_t end = k + 1;
      while (words[end] != kWordEnd) ++end;
      program.push_back(words[k + 1 + member]);
      k = end + 1;
    } else {
      // Operands are copied together with their operator; read on their own, a width or a member
      // count would pass for a signal index.
      const std::size_t n = 1 + static_cast<std::size_t>(DigitalWordOperands(&words[k]));
      program.insert(program.end(), words.begin() + static_cast<std::ptrdiff_t>(k),
                     words.begin() + static_cast<std::ptrdiff_t>(k + n));
      k += n;
    }
  }
  program.push_back(kWordEnd);
  return program;
}

// The member lists of the groups of the parser's words.
std::vector<std::vector<std::int32_t>> Groups(const std::vector<std::int32_t>& words) {
  std::vector<std::vector<std::int32_t>> groups;
  for (std::size_t k = 0; k < words.size();) {
    const std::int32_t w = words[k];
    if (w >= 0) {
      k += 2;
    } else if (w == kWordGroup) {
      groups.emplace_back();
      for (++k; words[k] != kWordEnd; ++k) groups.back().push_back(words[k]);
      ++k;
    } else {
      k += 1 + static_cast<std::size_t>(DigitalWordOperands(&words[k]));
    }
  }
  return groups;
}

int LoadedSections() {
  // Sections are probed from 0 upwards until the host answers -1; the times it returns are not
  // used.
  int n = 0;
  double start = 0, end = 0;
  while (Host().LoadedSectionTimeSpan(n, &start, &end) != -1) ++n;
  return n;
}

// Traces to make (one per member position), or -1 when the groups do not
// agree (message shown).
int TraceCountOf(const std::vector<std::vector<std::int32_t>>& groups) {
  if (groups.empty()) return 1;
  // Equal group sizes are enough while at most one section is loaded. With more, the members at
  // one position must also come from the same section in every group, since they are combined in
  // one trace.
  const std::size_t n = groups[0].size();
  bool agree = true;
  for (const auto& g : groups) agree = agree && g.size() == n;
  if (agree && LoadedSections() > 1)
    for (std::size_t i = 0; i < n; ++i)
      for (const auto& g : groups)
        agree = agree && Host().DigitalSignalSection(g[i]) == Host().DigitalSignalSection(groups[0][i]);
  if (!agree) {
    ShowMessage(GetErrorText(kTextDifferingAnalyses));
    return -1;
  }
  return static_cast<int>(n);
}

std::string WithSection(const std::string& text, const std::vector<std::size_t>& ends, int section) {
  // ends must be ascending offsets into this very text, as the parser recorded them: "a&b" with
  // ends 1 and 3 and section 2 becomes "a@2&b@2".
  const std::string suffix = "@" + std::to_string(section);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t end : ends) {
    out += text.substr(copied, end - copied) + suffix;
    copied = end;
  }
  return out + text.substr(copied);
}

DigitalTrace* MakeTrace(const DigitalDefinition& d, const std::vector<std::int32_t>& program,
                        const std::string& definition, const std::string& alias) {
  auto* t = static_cast<DigitalTrace*>(PlotAlloc(sizeof(DigitalTrace)));
  if (!t) return nullptr;
  t->kind = d.kind;
  t->height = 1;
  t->program = static_cast<std::int32_t*>(PlotAlloc(program.size() * sizeof(std::int32_t)));
  if (t->program) std::copy(program.begin(), program.end(), t->program);
  t->definition = PlotStrDup(definition.c_str());
  t->displayName = PlotStrDup(d.hasAlias ? alias.c_str() : definition.c_str());
  // Checked once after all three allocations, so one release path serves whichever of them failed.
  if (!t->program || !t->definition || !t->displayName) {
    DigitalTraceFree(t);
    return nullptr;
  }
  return t;
}

std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  std::size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The list from offset start on; failed marks offsets whose rest is known
// not to split.
bool SplitFrom(const std::string& text, std::size_t start, std::vector<DigitalTrace*>* traces,
               std::vector<char>* failed) {
  // Without these marks the same tail would be tried again for every way of cutting the text
  // before it.
  if ((*failed)[start]) return false;
  int count = 0;
  // The whole rest is tried as one definition before any cut, so blanks inside an expression do
  // not split it.
  if (DefineDigitalTraces(text.c_str() + start, &count, traces)) return true;
  // Cuts are tried from the left. For "A + B C" with signals A, B and C, the prefix "A" parses but
  // "+ B C" does not split, "A +" does not parse, and "A + B" with the tail "C" succeeds.
  for (std::size_t pos = start; pos < text.size(); ++pos) {
    const char separator = text[pos];
    if (separator != ' ' && separator != ',') continue;
    std::size_t rest = pos + 1;
    while (rest < text.size() && text[rest] == ' ') ++rest;
    // A blank run followed by a comma counts as one separator, as in "A , B".
    if (separator != ',' && rest < text.size() && text[rest] == ',') {
      ++rest;
      while (rest < text.size() && text[rest] == ' ') ++rest;
    }
    if (rest >= text.size()) continue;
    std::vector<DigitalTrace*> prefix;
    // Trying a prefix makes real traces, so every way out of this pass must hand them on or delete
    // them.
    if (!DefineDigitalTraces(text.substr(start, pos - start).c_str(), &count, &prefix)) continue;
    std::vector<DigitalTrace*> tail;
    bool split = false;
    try {
      split = SplitFrom(text, rest, &tail, failed);
      // Room first, so that the traces change hands whole or not at all.
      if (split) traces->reserve(traces->size() + prefix.size() + tail.size());
    } catch (const std::bad_alloc&) {
      for (DigitalTrace*& t : prefix) DigitalTraceDelete(&t);
      for (DigitalTrace*& t : tail) DigitalTraceDelete(&t);
      throw;
    }
    if (split) {
      // The reserve above made the room, so these inserts cannot fail halfway and leave traces
      // without a clear owner.
      traces->insert(traces->end(), prefix.begin(), prefix.end());
      traces->insert(traces->end(), tail.begin(), tail.end());
      return true;
    }
    for (DigitalTrace*& t : prefix) DigitalTraceDelete(&t);
  }
  (*failed)[start] = 1;
  return false;
}

}  // namespace

// Tries the logic grammar first and the bus grammar only if the logic one cannot reach the end or
// a ";". "A+B" stops at "+" as logic and is parsed again as a bus. Once the logic expression is
// complete, a bad suffix fails the definition without a second try.
bool DigitalDefinitionParse(const std::string& text, DigitalDefinition* d) {
  *d = DigitalDefinition{};
  Parser p(text, d);
  if (p.LogicExpression() && EndsExpression(p)) return ParseSuffixes(p, false, d);
  p.Restart();
  d->kind = 1;
  return p.BusExpression() && EndsExpression(p) && ParseSuffixes(p, true, d);
}

// Appends the traces made to the list and answers 1 if there is at least one, even when memory ran
// out before the rest. *count covers this call only, not what the list held before.
int DefineDigitalTraces(const char* text, int* count, std::vector<DigitalTrace*>* traces) {
  *count = 0;
  std::string work;
  bool fileReference = false;
  DigitalDefinition d;
  std::vector<std::vector<std::int32_t>> groups;
  std::vector<std::int32_t> first;
  int n = 0;
  bool list = false;
  try {
    work = Trimmed(text);
    // Noted before the expansion, which replaces the references it recognises.
    fileReference = work.find("@f") != std::string::npos;
    const std::string unexpanded = work;
    if (!ExpandFileSections(&work)) return 0;
    // A file's sections give one group each: a list of definitions.
    list = work != unexpanded;
    if (!list) {
      ExpandRanges(&work, true);
      if (work.empty() || !DigitalDefinitionParse(work, &d)) return 0;
      // The parse ran on the expanded text, so the offsets in groupNameEnds belong to work and to
      // no earlier form of it.
      groups = Groups(d.words);
      n = TraceCountOf(groups);
      if (n < 1) return 0;
      // Every member's program has the same shape: the first one is checked.
      first = MemberProgram(d.words, 0);
      // Room for every trace, so that none made is lost to a full list.
      traces->reserve(traces->size() + static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    // Nothing has been made yet: the user is told and the text is left.
    ShowMessage(GetErrorText(kTextNoMemoryForExpression));
    return 0;
  }
  // The two functions answer the opposite way round: SplitDefinitionList gives 0 for success.
  if (list) return SplitDefinitionList(work.c_str(), count, traces) == 0 ? 1 : 0;
  // Checking the first member's program covers the others, since a group contributes exactly one
  // index whichever member is chosen.
  const int stack = DigitalProgramStackWords(first.data());
  if (first.size() > static_cast<std::size_t>(kDigitalProgramWords) || stack < 0 || stack > kDigitalStackWords) return 0;
  const bool suffixed = n > 1 && !fileReference;
  for (int i = 0; i < n; ++i) {
    DigitalTrace* t = nullptr;
    try {
      std::string definition = work, alias = d.alias;
      if (suffixed) {
        // The host's section number is raised by one for the text, so section 0 is written as
        // "@1". The first group can speak for all because TraceCountOf compared the sections where
        // several are loaded.
        const int section = Host().DigitalSignalSection(groups[0][static_cast<std::size_t>(i)]) + 1;
        definition = WithSection(work, d.groupNameEnds, section);
        alias += "@" + std::to_string(section);
      }
      t = MakeTrace(d, MemberProgram(d.words, static_cast<std::size_t>(i)), definition, alias);
    } catch (const std::bad_alloc&) {
      t = nullptr;  // told below like any trace that could not be made
    }
    if (!t) {
      char message[128];
      // n - i includes the trace that just failed: failing at i = 3 of 5 reports 2. The traces
      // already made stay in the list.
      std::snprintf(message, sizeof message, GetErrorText(kTextTracesNotAdded), n - i);
      ShowMessage(message);
      break;
    }
    DigitalTraceEvaluate(t);
    traces->push_back(t);
    ++*count;
  }
  return *count > 0 ? 1 : 0;
}

// Collects into a list of its own, so the caller's list is unchanged on failure. It calls
// DefineDigitalTraces through SplitFrom, and that function comes back here when a file reference
// has been expanded.
int SplitDefinitionList(const char* text, int* count, std::vector<DigitalTrace*>* traces) {
  *count = 0;
  std::vector<DigitalTrace*> made;
  try {
    const std::string whole = text ? text : "";
    std::vector<char> failed(whole.size() + 1, 0);
    if (!SplitFrom(whole, 0, &made, &failed)) return 1;
    // Reserved while made still owns the traces, so that running out of memory here ends in the
    // cleanup below and the insert afterwards cannot throw.
    traces->reserve(traces->size() + made.size());
  } catch (const std::bad_alloc&) {
    // What the split had made goes: the user is told and the text is left.
    for (DigitalTrace*& t : made) DigitalTraceDelete(&t);
    ShowMessage(GetErrorText(kTextNoMemoryForExpression));
    return 1;
  }
  traces->insert(traces->end(), made.begin(), made.end());
  *count = static_cast<int>(made.size());
  return 0;
}

int DefineDigitalTraceList(const char* text, int* count, std::vector<DigitalTrace*>* traces) {
  *count = 0;
  std::string work;
  try {
    work = text ? text : "";
    // Host expansion and ranges are applied to the whole text before it is cut into definitions; a
    // refusal by the host makes no traces.
    if (!Host().DefinitionTextExpand(&work)) return 1;
    ExpandRanges(&work, false);
  } catch (const std::bad_alloc&) {
    ShowMessage(GetErrorText(kTextNoMemoryForExpression));
    return 1;
  }
  return SplitDefinitionList(work.c_str(), count, traces);
}

// With sections 4 to 6 in file 1, "{a b@2}@f1" becomes "{a@4 b@5} {a@5} {a@6}". Answers 0 when the
// file has no sections or a number is out of range; *text is assigned only at the end, so it is
// then unchanged.
int ExpandFileSections(std::string* text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t open = text->find('{'); open != std::string::npos; open = text->find('{', open + 1)) {
    const std::size_t close = text->find('}', open);
    if (close == std::string::npos || text->compare(close + 1, 2, "@f") != 0) continue;
    std::size_t end = close + 3;
    while (end < text->size() && std::isdigit(static_cast<unsigned char>((*text)[end]))) ++end;
    // One to six digits are accepted, which keeps the file number within an int; otherwise the
    // braces stay as they are.
    if (end == close + 3 || end - close - 3 > 6) continue;
    const int file = std::atoi(text->substr(close + 3, end - close - 3).c_str());
    int firstSection = 0, sections = 0;
    if (!Host().DataFileSections(file, &firstSection, &sections) || sections < 1) return 0;
    std::vector<std::string> words;
    std::string inner = text->substr(open + 1, close - open - 1);
    for (char& c : inner)
      if (c == ',') c = ' ';
    for (std::size_t i = 0; i < inner.size();) {
      while (i < inner.size() && IsBlank(inner[i])) ++i;
      std::size_t j = i;
      while (j < inner.size() && !IsBlank(inner[j])) ++j;
      if (j > i) words.push_back(inner.substr(i, j - i));
      i = j;
    }
    std::string groups;
    for (int s = 0; s < sections; ++s) {
      std::string group;
      for (const std::string& w : words) {
        // A word counts as numbered only if nothing but digits follows its last "@".
        const std::size_t at = w.rfind('@');
        const bool numbered = at != std::string::npos && at + 1 < w.size() &&
                              w.find_first_not_of("0123456789", at + 1) == std::string::npos;
        if (!numbered) {
          group += w + "@" + std::to_string(firstSection + s) + " ";
        } else if (s == 0) {
          // The number counts from 1 within the file and is turned into an overall section number.
          // Such a word is the same for every section, so it goes into the first group only.
          const int j = std::atoi(w.c_str() + at + 1);
          if (j < 1 || j > sections) return 0;
          group += w.substr(0, at) + "@" + std::to_string(firstSection + j - 1) + " ";
        }
      }
      // Happens for the later sections when every word is numbered, and for empty braces.
      if (group.empty()) continue;
      // Each word was added with a blank behind it; the last blank becomes the closing brace.
      group.back() = '}';
      groups += (groups.empty() ? "{" : " {") + group;
    }
    out += text->substr(copied, open - copied) + groups;
    copied = end;
    // The loop resumes its search at open + 1, which is then the first character behind the
    // reference.
    open = end - 1;
  }
  *text = out + text->substr(copied);
  return 1;
}
