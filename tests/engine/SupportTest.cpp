#include "TestSupport.h"

#include <gtest/gtest.h>

// The scratch folder every suite relies on is made and removed with its contents.
TEST(TestSupport, TempDirHoldsFilesAndIsRemoved)
{
    std::filesystem::path kept;
    {
        TestSupport::TempDir dir;
        kept = dir.Path();
        TestSupport::WriteWholeFile(dir / "a/b.txt", "hello");
        EXPECT_EQ(TestSupport::ReadWholeFile(dir / "a/b.txt"), "hello");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
