// Job start and job statistics (PrintJobStatistics: SP/main.h).
#pragma once

