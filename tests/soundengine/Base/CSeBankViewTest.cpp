#include "Base/CSeBankView.h"

#include <gtest/gtest.h>

using namespace SE;

TEST(BankView, ReadsLittleEndianFieldsAndStopsAtItsEnd)
{
    const uint8_t bytes[] = {0x42, 0x4B, 0x48, 0x44, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 7};
    CSeBankView view(bytes, sizeof(bytes));
    uint32_t tag = 0;
    uint16_t small = 0;
    uint8_t byte = 0;
    float value = 0.0f;
    ASSERT_TRUE(view.U32(tag));
    EXPECT_EQ(tag, 0x44484B42u);
    ASSERT_TRUE(view.U16(small));
    EXPECT_EQ(small, 0x1234);
    ASSERT_TRUE(view.F32(value));
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(view.Remaining(), 1u);
    EXPECT_FALSE(view.Overrun());

    // A field past the end fails, leaves its output alone and marks the view for good.
    uint32_t word = 99;
    EXPECT_FALSE(view.U32(word));
    EXPECT_EQ(word, 99u);
    EXPECT_TRUE(view.Overrun());
    EXPECT_FALSE(view.U8(byte));
    EXPECT_EQ(view.Take(1), nullptr);

    CSeBankView sized(bytes, sizeof(bytes));
    EXPECT_EQ(sized.Take(sizeof(bytes)), bytes);
    EXPECT_EQ(sized.Take(0), bytes + sizeof(bytes));
    EXPECT_FALSE(sized.Skip(UINT64_MAX));
    EXPECT_TRUE(sized.Overrun());
}
