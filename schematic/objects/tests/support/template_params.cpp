/*
 * Keeps the arguments of each extension call in one process-wide list that tests read back and
 * must empty themselves.
 */
#include "schematic/objects/tests/support/template_params.h"

#include "schematic/flow/template_params.h"
#include "schematic/symedit/symbol.h"

std::vector<TemplateParamsCall>& TemplateParamsCalls() {
  static std::vector<TemplateParamsCall> calls;
  return calls;
}

// Null names are recorded as empty strings.
void ExtendTemplateWithParams(CSymbol* symbol, const char* modelName, CPtrDList* modelDefinitions) {
  TemplateParamsCalls().push_back({symbol ? symbol->GetName() : "", modelName ? modelName : "", modelDefinitions});
}
