#include <gtest/gtest.h>
#include "parts/ibis/ibis_checker.h"
TEST(IbisChecker, Builds) {}
