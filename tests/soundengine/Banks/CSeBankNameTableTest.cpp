#include "../Memory/DefaultPoolTest.h"

#include "Banks/CSeBankNameTable.h"

#include <string>

using namespace SE;

using BankNameTable = DefaultPoolTest;

TEST_F(BankNameTable, AnIdKeepsItsFirstNameWithTheBankExtension)
{
    CSeBankNameTable table;
    EXPECT_EQ(table.Find(5), nullptr);
    EXPECT_EQ(std::string(table.Register(5, "InitXYZ", 4)), "Init.bnk");
    EXPECT_EQ(std::string(table.Register(5, "Other", 5)), "Init.bnk");
    // Ids that share a bucket are both found.
    EXPECT_EQ(std::string(table.Register(5 + 31, "Music", 5)), "Music.bnk");
    EXPECT_EQ(std::string(table.Find(5)), "Init.bnk");
    EXPECT_EQ(std::string(table.Find(36)), "Music.bnk");
    EXPECT_EQ(std::string(table.Register(7, "", 0)), ".bnk");

    uint32_t used = DefaultPoolUsed();
    EXPECT_GT(used, 0u);
    table.Term();
    EXPECT_EQ(DefaultPoolUsed(), 0u);
    EXPECT_EQ(table.Find(5), nullptr);
}
