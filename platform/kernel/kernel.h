// The kernel part of the platform layer: everything a program needs of the
// host that is not a window or drawing.
#pragma once

#include "platform/kernel/wintypes.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/file_times.h"
#include "platform/kernel/volume.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/system.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/process.h"
