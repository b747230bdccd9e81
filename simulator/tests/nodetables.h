// Reading the node voltage tables back out of a listing (tests).
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

// Node voltages of the node voltage tables in the listing, in order of
// appearance: one map per table, node name to value.
inline std::vector<std::map<std::string, double>> NodeVoltageTables(const std::string& listing) {
  std::vector<std::map<std::string, double>> tables;
  static const std::regex entry(R"(\(\s*([^)\s]+)\)\s*(-?[0-9.]+(?:E[-+][0-9]+)?))");
  size_t at = 0;
  while ((at = listing.find(" NODE   VOLTAGE", at)) != std::string::npos) {
    size_t end = listing.find("VOLTAGE SOURCE CURRENTS", at);
    const std::string part = listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::map<std::string, double> t;
    for (std::sregex_iterator it(part.begin(), part.end(), entry), stop; it != stop; ++it)
      t[(*it)[1].str()] = std::stod((*it)[2].str());
    tables.push_back(t);
    at = end == std::string::npos ? listing.size() : end;
  }
  return tables;
}
