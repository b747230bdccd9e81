// The pairing of a subcircuit's terminals with the pins of the symbol that
// is to stand for it, apart from the page's lists: which pins may be paired
// (their FLOAT letter is not "u"), which pins fit which terminals (a hidden
// pin goes with an optional terminal), and the TEMPLATE attribute that
// connects the terminals in their order to the pins. Also the pin counts a
// symbol must have to serve a subcircuit.
#pragma once

#include <string>
#include <vector>

class CSymbol;
class subcktLib;

// The terminal and pin counts of the symbol browser page.
struct CPinNeeds {
  bool found = false;  // the subcircuit is in the library
  int terminals = 0;   // T: all terminals, optional ones included
  int optional = 0;    // H
};
// The subcircuit of that name (any case) among the library's headers.
CPinNeeds SubcircuitPinNeeds(subcktLib& library, const std::string& name);
// P (pins whose FLOAT letter is not "u") and Q (those of them hidden).
void CountSymbolPins(const CSymbol& symbol, int* pins, int* hidden);
// A symbol fits when P = T and Q = H.
bool SymbolFitsSubcircuit(const CSymbol& symbol, const CPinNeeds& needs);

class CTerminalMatch {
 public:
  // The reference subcircuit's terminals in order, optional ones written
  // ">" name "=" default node.
  void SetTerminals(const std::vector<std::string>& terminals);
  // The pins the symbol offers: first those its TEMPLATE names with "%", in
  // that order, then the others in pin order, each once, only pins whose
  // FLOAT letter is not "u"; a hidden pin's name is held with a leading
  // ">".
  void FillPins(const CSymbol& symbol);

  // Pairs terminal line terminal with pin name pin, taking the pin from any
  // other terminal; false (nothing changes) when one of them is missing or
  // exactly one of them is hidden or optional.
  bool Match(int terminal, int pin);
  // Pairs the terminals with the pins the symbol's TEMPLATE names in order
  // (a pin name beginning with the token, or with ">" and the token); when
  // there is no TEMPLATE or a token finds no pin, pairs terminal i with pin
  // i for every i.
  void SetDefaultPinNames(const CSymbol& symbol);

  // The page's check on Next: the TEMPLATE "X^@REFDES" " %pin" per matched
  // terminal " @MODEL", and for each hidden pin an "ipin(name)" attribute
  // holding the terminal's default node. When fewer terminals are matched
  // than there are pin names the TEMPLATE is removed again and false is
  // answered.
  bool WriteTemplate(CSymbol* symbol) const;

  // Terminal lines: the terminal text, or it, a tab and the pin name.
  const std::vector<std::string>& GetLines() const { return m_lines; }
  const std::vector<std::string>& GetPins() const { return m_pins; }
  // The pin paired with terminal i ("" when none).
  std::string PinOf(int terminal) const;

 private:
  std::vector<std::string> m_terminals;
  std::vector<std::string> m_lines;
  std::vector<std::string> m_pins;
};
