// The whole framework: a program's application, document, view, frame and
// dialog classes with everything they use. Modules that need only a part
// include that part's header.
#pragma once

#include "platform/framework/app.h"
#include "platform/framework/archive.h"
#include "platform/framework/cmdtarget.h"
#include "platform/framework/collections.h"
#include "platform/framework/commondlg.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/cstring.h"
#include "platform/framework/ctime.h"
#include "platform/framework/dialog.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/document.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"
#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/framework/geometry.h"
#include "platform/framework/ids.h"
#include "platform/framework/mdi_frame.h"
#include "platform/framework/menu.h"
#include "platform/framework/object.h"
#include "platform/framework/propsheet.h"
#include "platform/framework/recentfiles.h"
#include "platform/framework/view.h"
#include "platform/framework/wnd.h"
