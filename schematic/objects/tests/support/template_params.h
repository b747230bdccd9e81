// Test definition of the TEMPLATE parameter extension: it records each call
// (the symbol's name, the model's name and the definitions list) and changes
// nothing. What the tests read is here.
#pragma once

#include <string>
#include <vector>

class CPtrDList;

struct TemplateParamsCall {
  std::string symbolName;
  std::string modelName;
  const CPtrDList* definitions;
};
std::vector<TemplateParamsCall>& TemplateParamsCalls();
