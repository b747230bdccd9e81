// Terminals of a subcircuit paired with the pins of a symbol.
#include "schematic/wizards/terminal_matching.h"

#include <strings.h>

#include "schematic/library/subcircuit_headers.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"

namespace {

// Decides whether a symbol's pins suit a subcircuit, pairs terminals with pins, and writes the
// pairing into the symbol's TEMPLATE attribute. A leading ">" marks hidden pins and the terminals
// that may take them, and a pair is made only when both sides have the mark or both lack it. The
// pairing lives in m_lines, where a paired terminal is followed by a tab and its pin name, while
// m_terminals keeps the bare texts. Terminals and pins must both be filled in before matching, and
// WriteTemplate comes last.
bool Hidden(const std::string& text) { return !text.empty() && text[0] == '>'; }

bool BeginsNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The "%" words of a TEMPLATE text, without their "%", split at blanks and
// tabs.
std::vector<std::string> PinTokens(const char* text) {
  std::vector<std::string> tokens;
  std::string word;
  // The loop also handles the terminating null, so the last word is not lost. "X^@REFDES %IN %OUT
  // @MODEL" gives IN and OUT, and a lone "%" gives nothing.
  for (const char* p = text;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t') {
      if (word.size() > 1 && word[0] == '%') tokens.push_back(word.substr(1));
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return tokens;
}

const char* TemplateText(const CSymbol& symbol) {
  CAttribute* attr = symbol.FindAttributeOfKind(CAttribute::WK_TEMPLATE);
  return attr && attr->GetValue() ? attr->GetValue() : nullptr;
}

}  // namespace

CPinNeeds SubcircuitPinNeeds(subcktLib& library, const std::string& name) {
  CPinNeeds needs;
  subcktIter it(library.headers);
  for (it.First(); it.GetCurrent(); it.Next()) {
    const char* text = static_cast<const char*>(it.GetCurrent()->data);
    std::vector<char> buffer(std::char_traits<char>::length(text) + 2);
    // The first header of that name in any case wins, and the counts below are read while the
    // cursor still stands on it.
    if (strcasecmp(it.getName(buffer.data(), static_cast<int>(buffer.size())), name.c_str()) != 0) continue;
    needs.found = true;
    needs.terminals = it.pinCount();
    needs.optional = it.optionalPinCount();
    break;
  }
  return needs;
}

void CountSymbolPins(const CSymbol& symbol, int* pins, int* hidden) {
  *pins = 0;
  *hidden = 0;
  for (int i = 0; i < symbol.GetPinCount(); ++i) {
    // Pins marked 'u' take no part in the count, just as FillPins leaves them out of the pin list.
    if (symbol.GetPinFloat(i) == 'u') continue;
    ++*pins;
    if (symbol.GetPin(i)->IsHidden()) ++*hidden;
  }
}

bool SymbolFitsSubcircuit(const CSymbol& symbol, const CPinNeeds& needs) {
  if (!needs.found) return false;
  int pins = 0, hidden = 0;
  CountSymbolPins(symbol, &pins, &hidden);
  // The pin count includes the hidden ones, so terminals is compared as a total: 5 terminals with
  // 2 optional need 5 pins, 2 of them hidden.
  return pins == needs.terminals && hidden == needs.optional;
}

void CTerminalMatch::SetTerminals(const std::vector<std::string>& terminals) {
  m_terminals = terminals;
  // Copying the bare texts drops every earlier pairing and keeps both vectors the same length,
  // which the shared indexes rely on.
  m_lines = terminals;
}

void CTerminalMatch::FillPins(const CSymbol& symbol) {
  m_pins.clear();
  std::vector<std::string> names;
  auto collect = [&](int index) {
    if (index < 0 || symbol.GetPinFloat(index) == 'u') return;
    const CSymbolPin* pin = symbol.GetPin(index);
    // The mark is part of the name compared below, so a hidden and a visible pin of the same name
    // are both kept.
    const std::string name = std::string(pin->IsHidden() ? ">" : "") + pin->GetName();
    for (const std::string& n : names)
      if (strcasecmp(n.c_str(), name.c_str()) == 0) return;
    names.push_back(name);
  };
  if (const char* text = TemplateText(symbol)) {
    for (const std::string& token : PinTokens(text)) {
      int index = -1;
      if (symbol.FindPinIndex(token.c_str(), &index) == 0) collect(index);
    }
  }
  // The template's pins come first in its order, and this pass adds the rest. Pins A, B, C with
  // "%C %A" give C, A, B, as names already collected are skipped.
  for (int i = 0; i < symbol.GetPinCount(); ++i) collect(i);
  m_pins = names;
}

std::string CTerminalMatch::PinOf(int terminal) const {
  if (terminal < 0 || terminal >= static_cast<int>(m_lines.size())) return "";
  const std::size_t tab = m_lines[terminal].find('\t');
  return tab == std::string::npos ? "" : m_lines[terminal].substr(tab + 1);
}

bool CTerminalMatch::Match(int terminal, int pin) {
  if (terminal < 0 || terminal >= static_cast<int>(m_lines.size())) return false;
  if (pin < 0 || pin >= static_cast<int>(m_pins.size())) return false;
  const std::string& name = m_pins[pin];
  if (Hidden(name) != Hidden(m_terminals[terminal])) return false;
  // A pin belongs to one terminal at most, so a line that holds it now goes back to its bare
  // terminal text.
  for (std::size_t i = 0; i < m_lines.size(); ++i)
    if (PinOf(static_cast<int>(i)) == name) m_lines[i] = m_terminals[i];
  // Building from m_terminals replaces any pin the line had, where appending to m_lines would
  // leave two.
  m_lines[terminal] = m_terminals[terminal] + "\t" + name;
  return true;
}

void CTerminalMatch::SetDefaultPinNames(const CSymbol& symbol) {
  bool fallback = true;
  if (const char* text = TemplateText(symbol)) {
    fallback = false;
    const std::vector<std::string> tokens = PinTokens(text);
    for (std::size_t i = 0; i < tokens.size() && i < m_lines.size(); ++i) {
      int found = -1;
      for (std::size_t p = 0; p < m_pins.size() && found < 0; ++p)
        if (BeginsNoCase(m_pins[p], tokens[i])) found = static_cast<int>(p);
      // Hidden pins are tried only after no visible pin begins with the token.
      for (std::size_t p = 0; p < m_pins.size() && found < 0; ++p)
        if (BeginsNoCase(m_pins[p], ">" + tokens[i])) found = static_cast<int>(p);
      if (found < 0) {
        // One token without a pin is enough to bring in the pairing by position below, for all
        // lines.
        fallback = true;
        continue;
      }
      Match(static_cast<int>(i), found);
    }
  }
  if (!fallback) return;
  // Match refuses an index beyond the pins or a pair that differs in the hidden mark, and such a
  // line stays as it was. With 3 terminals and 2 pins, the third is refused.
  for (std::size_t i = 0; i < m_lines.size(); ++i) Match(static_cast<int>(i), static_cast<int>(i));
}

bool CTerminalMatch::WriteTemplate(CSymbol* symbol) const {
  std::string text = "X^@REFDES";
  std::size_t matched = 0;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    std::string pin = PinOf(static_cast<int>(i));
    if (pin.empty()) continue;
    ++matched;
    if (Hidden(pin)) {
      pin.erase(0, 1);
      // The text after "=" in the terminal becomes the hidden pin's node, so ">VCC=VPOS" gives
      // VPOS. Without "=" the node is empty.
      const std::size_t eq = m_terminals[i].find('=');
      const std::string node = eq == std::string::npos ? "" : m_terminals[i].substr(eq + 1);
      symbol->SetIpinAttribute(pin.c_str(), node.c_str(), false);
    }
    text += " %" + pin;
  }
  text += " @MODEL";
  symbol->ReplaceAttribute(new CAttribute("TEMPLATE", text.c_str()), 0);
  // Match never leaves a pin in two lines, so equal counts mean that every pin is used. Otherwise
  // the symbol is left without the TEMPLATE just written, and the caller gets false.
  if (matched == m_pins.size()) return true;
  if (CAttribute* attr = symbol->FindAttributeOfKind(CAttribute::WK_TEMPLATE)) symbol->RemoveAttribute(attr);
  return false;
}
