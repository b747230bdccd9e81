// String-table ids of the fitting engine and numeric helpers (fit.kres).
#pragma once

constexpr unsigned IDS_FIT_ZBRENT_ITERATIONS = 12330;
