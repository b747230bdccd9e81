/*
 * Splits and joins comma lists through a fixed field buffer, and fills string-table messages by
 * plain substitution, so a stray percent sign in a message is copied as text.
 */
#include "schematic/libfiles/package_text_helpers.h"

#include <cstring>

#include "common/appenv.h"
#include "common/textops.h"

std::vector<std::string> SplitCommaList(const char* text) {
  std::vector<std::string> items;
  char item[101];
  const char* next = text ? text : "";
  do {
    StrNextField(next, &next, ',', item, sizeof item);
    items.emplace_back(item);
  } while (next);
  return items;
}

std::string JoinCommaList(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += items[i];
  }
  return out;
}

std::string FillText(int id, std::initializer_list<const char*> args) {
  char pattern[1024] = "";
  AppLoadText(static_cast<unsigned>(id), pattern, sizeof pattern);
  std::string out;
  auto arg = args.begin();
  for (const char* p = pattern; *p; ++p) {
    // A null argument still uses up its place. "%s of %d" with the single argument "A" gives "A of
    // ".
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      if (arg != args.end()) {
        if (*arg) out += *arg;
        ++arg;
      }
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
