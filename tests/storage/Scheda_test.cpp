#include "storage/Scheda.h"

#include <gtest/gtest.h>

TEST(Scheda, SizeIs3376) { EXPECT_EQ(sizeof(TScheda), 3376u); }
