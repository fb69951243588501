// The writer's bytes against hand-laid banks, so that the reader's tests rest on a known format.
#include "BankWriter.h"

#include <gtest/gtest.h>

using namespace SE::Tools;

namespace
{
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return bytes;
}
}

TEST(BankWriter, HeaderMediaItemsAndNamesAreFramedAsChunks)
{
    BankDescription bank;
    bank.bankId = 0x50C63A23;
    bank.media = {{7, {1, 2, 3}}, {9, {4}}};
    bank.items = {BankWriter::EventItem(0x11, {0x22})};
    bank.bankNames = {{0x33, "Ab"}};
    std::vector<uint8_t> bytes = BankWriter::Write(bank);

    std::vector<uint8_t> expected = Words({0x44484B42, 16, 72, 0x50C63A23, 0, 0});
    auto append = [&](const std::vector<uint8_t>& more) { expected.insert(expected.end(), more.begin(), more.end()); };
    append(Words({BankWriter::Tag("DIDX"), 24, 7, 0, 3, 9, 16, 1}));
    append(Words({BankWriter::Tag("DATA"), 17}));
    append({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4});
    append(Words({BankWriter::Tag("HIRC"), 4 + 5 + 12, 1}));
    append({4, 12, 0, 0, 0});
    append(Words({0x11, 1, 0x22}));
    append(Words({BankWriter::Tag("STID"), 4 + 4 + 4 + 1 + 2, 1, 1, 0x33}));
    append({2, 'A', 'b'});
    EXPECT_EQ(bytes, expected);
}

TEST(BankWriter, SettingsAndEnvironmentBodies)
{
    BankProjectSettings settings;
    settings.volumeThresholdDb = 0.0f;
    settings.maxVoices = 0x102;
    settings.stateGroups = {{5, 100, {{1, 2, 30}}}};
    settings.switchMappings = {{6, 7, {BankGraphPoint::Switch(0.0f, 8)}}};
    settings.gameParameters = {{9, 0.0f}};
    std::vector<uint8_t> expected = Words({0});
    expected.insert(expected.end(), {0x02, 0x01});
    for (uint8_t b : Words({1, 5, 100, 1, 1, 2, 30, 1, 6, 7, 1, 0, 8, 9, 1, 9, 0}))
        expected.push_back(b);
    EXPECT_EQ(BankWriter::SettingsBody(settings), expected);

    BankEnvironment environment;
    environment.curves[2] = {true, 2, {BankGraphPoint::Value(0.0f, 0.0f)}};
    std::vector<uint8_t> envs = BankWriter::EnvironmentBody(environment);
    ASSERT_EQ(envs.size(), 4u * 4 + 12);
    EXPECT_EQ(envs[8], 1);
    EXPECT_EQ(envs[9], 2);
    EXPECT_EQ(envs[10], 1);
    EXPECT_EQ(envs[11 + 12 + 1], 0); // last curve: disabled, no points
}
