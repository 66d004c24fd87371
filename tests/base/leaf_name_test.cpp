/*
 * Checks that LeafName returns what follows the last separator: forward slashes count on every
 * platform, backslashes only where the platform prefers them.
 */
#include "base/leaf_name.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace picon {
namespace {

TEST(LeafName, IsTheNameAfterTheLastSeparator) {
    EXPECT_EQ(LeafName("/home/user/SNP_Picon/Первый канал.png"), "Первый канал.png");
    EXPECT_EQ(LeafName("logo.png"), "logo.png");
    // A path that ends in its separator has an empty leaf, not the folder's name.
    EXPECT_EQ(LeafName("/p/"), "");
    EXPECT_EQ(LeafName(""), "");
    EXPECT_EQ(LeafName("C:/Пиконы/E2_Picon/a.png"), "a.png");
}

TEST(LeafName, TakesTheBackslashWhereThePlatformSeparatesWithIt) {
    const bool backslash = std::filesystem::path::preferred_separator == '\\';
    EXPECT_EQ(LeafName("C:\\Пиконы\\SNP_Picon\\arte.png"),
              backslash ? "arte.png" : "C:\\Пиконы\\SNP_Picon\\arte.png");
    EXPECT_EQ(LeafName("/p/a\\b.png"), backslash ? "b.png" : "a\\b.png");
}

}  // namespace
}  // namespace picon
