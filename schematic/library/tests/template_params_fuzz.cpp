// The fuzz entry of the subcircuit parameters (see template_params_fuzz.h).
// With KSTV_LIBFUZZER it is libFuzzer's entry:
// build/bin/schematic_template_params_fuzz schematic/library/tests/template_params_corpus.
#include "schematic/library/tests/template_params_fuzz.h"

#include <cstdlib>
#include <string>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/library/template_params.h"
#include "schematic/objects/attribute.h"

// Builds a symbol around the TEMPLATE text, runs ExtendTemplateWithParams on it with a one-line
// definition list, and calls abort when the result breaks a rule. Aborting instead of using a test
// assertion lets the libFuzzer entry and the corpus test share this function. The checks compare
// the symbol with the input text and with an attribute count taken before the call.
int TemplateParamsFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string templ = input.substr(0, cut);
  std::string line = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  // A second NUL ends the line here, because the list hands it on as a C string; the name search
  // below then sees the same text.
  line = line.substr(0, line.find('\0'));

  CSymbol symbol("FUZZ");
  symbol.ReplaceAttribute(new CAttribute("TEMPLATE", templ.c_str()), 0);
  const int before = symbol.GetAttributes()->GetCount();
  CPtrDList definitions;
  definitions.AddTail(const_cast<char*>(line.c_str()));
  // The model's name is the line's second word when it has one.
  std::string name = "FUZZ";
  {
    // For ".subckt SUB 1" a goes 0, 7, 8 and the name is "SUB"; with a single word it ends at npos
    // and "FUZZ" stays.
    std::size_t a = line.find_first_not_of(" \t\r\n");
    if (a != std::string::npos) a = line.find_first_of(" \t\r\n", a);
    if (a != std::string::npos) a = line.find_first_not_of(" \t\r\n", a);
    if (a != std::string::npos) name = line.substr(a, line.find_first_of(" \t\r\n", a) - a);
  }
  ExtendTemplateWithParams(&symbol, name.c_str(), &definitions);

  CAttribute* t = symbol.FindAttributeOfKind(CAttribute::WK_TEMPLATE);
  if (!t || !t->GetValue()) std::abort();
  const std::string after = t->GetValue();
  // The upper-case marker wins even when a lower-case one stands earlier: "@model @MODEL" gives 7.
  std::size_t marker = templ.find("@MODEL");
  if (marker == std::string::npos) marker = templ.find("@model");
  if (marker == std::string::npos) {
    // No marker: nothing changes.
    if (after != templ || symbol.GetAttributes()->GetCount() != before) std::abort();
  } else if (after.compare(0, marker, templ, 0, marker) != 0 || after.compare(marker, 6, "@MODEL") != 0) {
    std::abort();
  }
  for (CPtrDListNode* n = symbol.GetAttributes()->GetHead(); n; n = n->next) {
    auto* attr = static_cast<CAttribute*>(n->data);
    if (attr != t && attr->GetShownElement() != 0 && attr->GetIndex() != CAttribute::WK_TEMPLATE) std::abort();
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TemplateParamsFuzzOne(data, size);
  return 0;
}
#endif
