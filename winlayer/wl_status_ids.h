// String-table ids of the status line (wl_status.kres).
#pragma once

constexpr unsigned IDS_STATUS_CREATE_FAILED = 12011;
