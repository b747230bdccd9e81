// Test definition of the report's heading map: "value" prints as "Value: ",
// "tolerance" as "Tol: ", other names as they are.
#include "schematic/app/bom_report.h"

#include <strings.h>

const char* CBomReport::MapHeading(const char* name) {
  if (!name) return "";
  if (strcasecmp(name, "value") == 0) return "Value: ";
  if (strcasecmp(name, "tolerance") == 0) return "Tol: ";
  return name;
}
