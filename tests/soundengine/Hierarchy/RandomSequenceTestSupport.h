#pragma once
// A random/sequence container over sounds base + 1 ... base + count under the master bus, and
// events that act on it, for the step and the continuous tests.
#include "HierarchyTestSupport.h"

class RandomSequenceFixture : public HierarchyTest
{
protected:
    static constexpr SE::SeUniqueID MasterBus = 0x100;
    static constexpr SE::SeUniqueID Container = 0x400;
    static constexpr SE::SeUniqueID Base = 0x200;
    static constexpr SE::SeUniqueID Event = 0x310;

    void SetUp() override
    {
        HierarchyTest::SetUp();
        SE::Tools::BankDescription init;
        init.items = {SE::Tools::BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE::SE_Success);
        ASSERT_EQ(SE::SoundEngine::RegisterGameObj(7), SE::SE_Success);
        ASSERT_EQ(SE::SoundEngine::RegisterGameObj(8), SE::SE_Success);
    }

    // The container with count children (weights given or none) and Event, which plays it.
    static SE::Tools::BankDescription ContainerBank(
        SE::Tools::BankRandomSequence settings, SE::SeUInt32 count, const std::vector<SE::SeUInt32>& weights = {})
    {
        using namespace SE::Tools;
        BankDescription game;
        BankNodeParams sound;
        sound.parentId = Container;
        for (SE::SeUInt32 i = 1; i <= count; ++i)
        {
            game.items.push_back(BankItems::Sound(Base + i, BankItems::InBankSource(i, 0), sound));
            settings.children.push_back(Base + i);
            settings.playlist.push_back({Base + i, weights.empty() ? 50000u : weights[i - 1]});
        }
        BankNodeParams container;
        container.outputBusId = MasterBus;
        game.items.push_back(BankItems::RandomSequence(Container, settings, container));
        AddEvent(game, Event, 0x301, 0x0403, Container);
        return game;
    }

    // An event of one action of the type on the target.
    static void AddEvent(SE::Tools::BankDescription& bank, SE::SeUniqueID event, SE::SeUniqueID actionId,
        SE::SeUInt16 type, SE::SeUniqueID target)
    {
        SE::Tools::BankAction action;
        action.type = type;
        action.targetId = target;
        bank.items.push_back(SE::Tools::BankItems::Action(actionId, action));
        bank.items.push_back(SE::Tools::BankWriter::EventItem(event, {actionId}));
    }
};
