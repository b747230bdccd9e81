// The viewer's texts from its string tables, as strings.
#pragma once

#include "platform/framework/cstring.h"
#include "platform/kernel/wintypes.h"

// The text of string id (at most 1023 characters); empty when the tables
// have none.
CString ViewerText(UINT id);
