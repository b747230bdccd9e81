// The schematic editor's diagnostic reporter and message-viewer identity.
#include "schematic/design/sch_diag_reporter.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "common/appenv.h"
#include "common/mvrecord.h"
#include "common/pathname.h"

namespace {

// Fixed buffers, empty until SetMessageClientIdentity runs. The getters hand out pointers to them,
// so a later call changes the text behind a pointer already given out.
char g_appName[260];
char g_helpFile[260];

// The 260 must equal the size of both buffers above. A longer text is cut to 259 characters, and
// null stores an empty string.
void CopyIdentity(char* to, const char* from) { std::snprintf(to, 260, "%s", from ? from : ""); }

// A path inside a quoted action argument: a '"' is escaped with '\', so
// that a quote in a file name cannot end the argument early.
std::string Quoted(const char* path) {
  std::string out = "\"";
  for (const char* p = path; *p; ++p) {
    if (*p == '"') out += '\\';
    out += *p;
  }
  out += '"';
  return out;
}

// Infinity of either sign and the largest finite double both mean that there is no position.
bool NoPosition(double v) { return std::isinf(v) || v >= std::numeric_limits<double>::max(); }

// Adds text after what out already holds, cut so that the terminator still fits. It measures out
// with strlen, so out must be a terminated string beforehand.
void Append(char* out, int size, const std::string& text) {
  const size_t used = std::strlen(out);
  if (static_cast<int>(used) >= size - 1) return;
  std::snprintf(out + used, static_cast<size_t>(size) - used, "%s", text.c_str());
}

}  // namespace

void SetMessageClientIdentity(const char* appName, const char*, const char* helpFile) {
  CopyIdentity(g_appName, appName);
  CopyIdentity(g_helpFile, helpFile);
}
const char* GetMessageClientAppName() { return g_appName; }
const char* GetMessageClientHelpFile() { return g_helpFile; }

CSchDiagReporter::CSchDiagReporter() : CDiagReporter("Tornvik", 0) {}

CSchDiagReporter& SchDiagReporter() {
  // Built on the first call, so every caller shares one object and thus one viewer client.
  static CSchDiagReporter reporter;
  return reporter;
}

int CSchDiagReporter::BuildAction(const char* design, const char* object, int page, double x1, double y1,
                                  double, double, char* action, int size) {
  if (!action || size <= 0) return 0;
  // Emptied before the position is tested, so a message without a position gets an empty action
  // and not what the buffer held before.
  action[0] = '\0';
  if (NoPosition(x1) || NoPosition(y1)) return 0;
  const char* d = design ? design : "";
  char numbers[96];
  // The cast drops the fraction: x1 = 12.7, y1 = 40.2 on page 3 gives " X=12 Y=40 PAGE=3 ". The
  // closing space separates a following IN part.
  std::snprintf(numbers, sizeof numbers, " X=%d Y=%d PAGE=%d ", static_cast<int>(x1), static_cast<int>(y1), page);
  std::string text = "GOTO " + Quoted(d) + numbers;
  if (object && *object && strcasecmp(object, d) != 0) {
    // A file given already quoted is passed on as it stands.
    text += "IN ";
    text += object[0] == '"' ? std::string(object) : Quoted(object);
  }
  Append(action, size, text);
  return 0;
}

const char* CSchDiagReporter::DecorateText(const char* text, const char* design, const char* object, int,
                                           double, double, double, double, char* work, int size) {
  // The result is either text itself or work, so the caller must use the returned pointer and not
  // count on work being filled.
  if (!object || !*object || !work || size <= 0) return text;
  std::string name;
  // A quoted object is taken up to its closing quote, or to its end when there is none, so that it
  // can be compared with the unquoted design path.
  if (object[0] == '"') {
    const char* end = std::strchr(object + 1, '"');
    name.assign(object + 1, end ? static_cast<size_t>(end - object - 1) : std::strlen(object + 1));
    if (name.size() > 259) name.resize(259);
  } else {
    name = object;
  }
  if (design && strcasecmp(name.c_str(), design) == 0) return text;
  const char* t = text ? text : "";
  const char* rest = t;
  while (*rest && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
  // The prefix goes after the leading white space: "  Bad pin" for an object in amp.sch becomes "
  // (amp.sch): Bad pin".
  std::string out(t, static_cast<size_t>(rest - t));
  out += "(";
  out += PathGetFileName(name.c_str()).c_str();
  out += "): ";
  out += rest;
  std::snprintf(work, static_cast<size_t>(size), "%s", out.c_str());
  return work;
}

int CSchDiagReporter::ReportAtFileLine(UINT messageId, const char* extra, CMessageViewerClient* client,
                                       const char* path, int line) {
  // The reporter's client can be read only by swapping in null, so the next line puts it back at
  // once. Without that, later messages would find no client.
  CMessageViewerClient* target = client ? client : SetViewerClient(nullptr);
  if (!client) SetViewerClient(target);
  if (!target) return 0;
  char text[1024] = {};
  AppLoadText(messageId, text, sizeof text);
  std::string message = text;
  if (extra && *extra) {
    message += " ";
    message += extra;
  }
  char action[1200];
  std::snprintf(action, sizeof action, "file open %s goto %d", Quoted(path ? path : "").c_str(), line);
  CMessageViewerItem item(message.c_str(), MV_ERROR, messageId, action, path ? path : "", kTextEditorName, 2);
  target->Display(item);
  return 0;
}
