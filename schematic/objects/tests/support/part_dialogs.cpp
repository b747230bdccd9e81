// Test definition of the reference designator dialog: it runs the script
// a test sets (cancel when none).
#include "schematic/dialogs/part_dialogs.h"
#include "schematic/objects/tests/support/test_objects.h"

std::function<int(CRefDesRecord*, const std::vector<std::string>&, const std::vector<std::string>&)>
    g_refDesScript;

int RunRefDesDialog(CRefDesRecord* record, const std::vector<std::string>& gates,
                    const std::vector<std::string>& types) {
  return g_refDesScript ? g_refDesScript(record, gates, types) : 2;
}
