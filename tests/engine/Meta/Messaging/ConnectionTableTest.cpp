#include "Meta/Messaging/ConnectionTable.h"

#include <gtest/gtest.h>

using namespace Orlavane;

TEST(ConnectionTable, FirstConnectionsTakeTheHighestSlotsOfFifteen)
{
    ConnectionTable table;
    int records[4] = {};
    ListenerHandle a = table.Allocate(&records[0]);
    ListenerHandle b = table.Allocate(&records[1]);
    ListenerHandle c = table.Allocate(&records[2]);
    EXPECT_EQ(table.Count(), 15u);
    EXPECT_EQ(a.Id(), 1u);
    EXPECT_EQ(a.Slot(), 14u);
    EXPECT_EQ(b.Id(), 2u);
    EXPECT_EQ(b.Slot(), 13u);
    EXPECT_EQ(c.Id(), 3u);
    EXPECT_EQ(c.Slot(), 12u);
    EXPECT_EQ(a.value >> 48, 0u);

    // A released slot is handed out again, under a new id; releasing it twice changes nothing.
    table.Release(b.Slot(), &records[1]);
    table.Release(b.Slot(), &records[1]);
    EXPECT_EQ(table.At(b.Slot()).id, -1);
    ListenerHandle d = table.Allocate(&records[3]);
    EXPECT_EQ(d.Slot(), 13u);
    EXPECT_EQ(d.Id(), 4u);
    EXPECT_EQ(table.Allocate(&records[3]).Slot(), 11u);
    // A slot is freed only for the record it holds.
    table.Release(d.Slot(), &records[0]);
    EXPECT_EQ(table.At(d.Slot()).pointer, &records[3]);
}

TEST(ConnectionTable, GrowingKeepsUsedSlotsAndFreeOnes)
{
    ConnectionTable table;
    int record = 0;
    ListenerHandle handles[15];
    for (ListenerHandle& handle : handles)
        handle = table.Allocate(&record);
    table.Release(handles[3].Slot(), &record);
    // The free slot left in the old block is still handed out before the new ones.
    EXPECT_EQ(table.Allocate(&record).Slot(), handles[3].Slot());
    ListenerHandle grown = table.Allocate(&record);
    EXPECT_EQ(table.Count(), 37u);
    EXPECT_EQ(grown.Slot(), 36u);
    for (const ListenerHandle& handle : handles)
        EXPECT_EQ(table.At(handle.Slot()).pointer, &record);
}
