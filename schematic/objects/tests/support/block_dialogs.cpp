// Test definitions of the block dialogs: each runs the script a test sets
// (cancel when none).
#include "schematic/dialogs/block_dialogs.h"

#include <functional>

std::function<int(CSymbolPin*, CSymbol*)> g_blockPinScript;
std::function<int(CImplementationRecord*, CPtrDList*)> g_implementationScript;

int RunBlockPinDialog(CSymbolPin* pin, CSymbol* symbol) { return g_blockPinScript ? g_blockPinScript(pin, symbol) : 2; }

int RunImplementationDialog(CImplementationRecord* record, CPtrDList* views) {
  return g_implementationScript ? g_implementationScript(record, views) : 2;
}
