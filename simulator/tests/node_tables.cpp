/*
 * Cuts the listing from each voltage heading to the next source-currents heading and parses the
 * "(name) value" pairs between.
 */
#include "simulator/tests/node_tables.h"

#include "platform/testing/textmatch.h"

std::vector<std::map<std::string, double>> NodeVoltageTables(const std::string& listing) {
  std::vector<std::map<std::string, double>> tables;
  size_t at = 0;
  while ((at = listing.find(" NODE   VOLTAGE", at)) != std::string::npos) {
    size_t end = listing.find("VOLTAGE SOURCE CURRENTS", at);
    const std::string part = listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::map<std::string, double> t;
    // "( 2)  1.5E+00" gives t["2"] = 1.5; a repeated name keeps its last value.
    for (const std::vector<std::string>& m :
         kstv::testing::AllMatches(part, R"(\(\s*([^)\s]+)\)\s*(-?[0-9.]+(?:E[-+][0-9]+)?))"))
      t[m[1]] = std::stod(m[2]);
    tables.push_back(t);
    // Moving past this heading is what ends the loop; otherwise find would return it forever.
    at = end == std::string::npos ? listing.size() : end;
  }
  return tables;
}
