// ExpandInserts: one pass over the format; inserts are never read again.
#include "orvath/operations/report_text.h"

#include "orvath/enums/callback_enums.h"

std::string ReportMessage(const DME_callBackAction& action, const char* const inserts[9]) {
  char format[513] = {};
  action.getFormatMessage(format, sizeof format);
  return ExpandInserts(format, inserts);
}

std::string ExpandInserts(const char* format, const char* const inserts[9]) {
  std::string out;
  if (!format) return out;
  for (const char* p = format; *p; ++p) {
    if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
      const char* insert = inserts[p[1] - '1'];
      if (insert) out += insert;
      ++p;
    } else if (*p == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
