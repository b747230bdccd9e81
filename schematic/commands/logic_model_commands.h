// Pushing into a part whose implementation is a logic description file:
// the part's procedure in that file is checked against the part's pins (or
// a skeleton written for it) and the file opens in the text editor there.
#pragma once

class CEditWindow;
class CPageEditContext;
class CSchObject;

// The part's model name, its description file found (or made) and opened
// in the text editor at the procedure: 0, or the text editor's start
// result. A part whose symbol has no pins ends with 0.
int EditDslModel(CEditWindow* window, CPageEditContext* context, CSchObject* part, const char* implementation);
