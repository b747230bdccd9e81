// Test definitions of the attribute dialogs: each runs the script a test
// sets (cancel when none).
#include "schematic/dialogs/attribute_dialogs.h"
#include "schematic/objects/tests/support/test_objects.h"

std::function<int(CAttribute**)> g_singleAttributeScript;

int RunSingleAttributeDialog(CAttribute** attribute) {
  return g_singleAttributeScript ? g_singleAttributeScript(attribute) : 2;
}
