#include "common/file_tool_launch.h"

#include "common/dlgbase.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/textops.h"
#include "common/tokenizer.h"

namespace {

// The mode in which the file is asked for while the program starts.
constexpr int kRequestMode = 1;

bool StartsWithPathMark(const char* p) { return p[0] == '%' && (p[1] == 'f' || p[1] == 'F'); }

}  // namespace

CString QuoteCommandArgument(const char* text) {
  CString out("\"");
  int backslashes = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    if (*p == '"') {
      out += CString('\\', backslashes * 2 + 1);
      out += '"';
    } else {
      if (backslashes) out += CString('\\', backslashes);
      out += *p;
    }
    backslashes = 0;
  }
  // Backslashes before the closing quote would escape it.
  if (backslashes) out += CString('\\', backslashes * 2);
  out += '"';
  return out;
}

int RunCommandOnFile(const char* command, const char* path, FileHeldReport held, PathMark mark) {
  const bool hasPath = path && *path;
  if (hasPath) {
    BOOL granted = FALSE;
    DWORD holder = 0;
    IpcRequestFile(path, kRequestMode, &granted, &holder);
    if (!granted) {
      if (held != nullptr) return held(path);
      MsgBoxWarningId(kFileHeldByAnotherProgram, path);
      return kFileHeldByAnotherProgram;
    }
  }

  CString program, arguments;
  SplitCommandLine(command ? command : "", program, arguments);

  int markAt = -1;
  if (!arguments.IsEmpty() && mark == PathMark::kAnywhere) {
    const char* text = arguments;
    for (int i = 0; text[i] != '\0' && markAt < 0; ++i)
      if (StartsWithPathMark(text + i)) markAt = i;
  } else if (!arguments.IsEmpty()) {
    CTokenizer tokens(arguments, " \t\r\n", 1, "\"");
    for (int i = 0; i < tokens.GetCount() && markAt < 0; ++i) {
      const int start = tokens.GetTokenStart(i);
      if (start >= 0 && StartsWithPathMark(static_cast<const char*>(arguments) + start)) markAt = start;
    }
  }

  CString line = program;
  if (markAt < 0) {
    line += arguments;
    if (hasPath) {
      line += " ";
      line += QuoteCommandArgument(path);
    }
  } else {
    line += arguments.Left(markAt);
    if (hasPath) line += QuoteCommandArgument(path);
    line += arguments.Mid(markAt + 2);
  }

  const int started = ExecProgram(line);
  // The file is held only while the program is being started.
  if (hasPath) IpcReleaseFile(path, kRequestMode);
  return started;
}
