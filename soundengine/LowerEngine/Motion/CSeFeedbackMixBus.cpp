#include "LowerEngine/Motion/CSeFeedbackMixBus.h"

#include "LowerEngine/LEngine.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
CSeBusMixer* MakeMixer(SeUInt32 frames, SeUInt32 channelMask)
{
    CSeBusMixer* mixer = SeNew<CSeBusMixer>(g_LEngineDefaultPoolId);
    if (mixer && mixer->InitBus(nullptr, frames, channelMask) != SE_Success)
    {
        SeDelete(g_LEngineDefaultPoolId, mixer);
        mixer = nullptr;
    }
    return mixer;
}
} // namespace

CSeFeedbackMixBus::~CSeFeedbackMixBus()
{
    for (Cell& cell : m_cells)
        FreeCell(cell);
}

void CSeFeedbackMixBus::FreeCell(Cell& cell)
{
    if (cell.audio)
        SeDelete(g_LEngineDefaultPoolId, cell.audio);
    if (cell.motion)
        SeDelete(g_LEngineDefaultPoolId, cell.motion);
    cell.audio = cell.motion = nullptr;
}

SERESULT CSeFeedbackMixBus::AddCell(SeUInt8 player, SeUInt32 deviceKey, SeUInt32 channelMask, SeUInt32 motionFrames)
{
    if (Find(player, deviceKey))
        return SE_Success;
    Cell cell;
    cell.player = player;
    cell.deviceKey = deviceKey;
    cell.channelMask = channelMask;
    cell.motion = MakeMixer(motionFrames, channelMask);
    if (!cell.motion || !m_cells.AddLast(cell))
    {
        FreeCell(cell);
        return SE_InsufficientMemory;
    }
    return SE_Success;
}

void CSeFeedbackMixBus::RemoveCell(SeUInt8 player, SeUInt32 deviceKey)
{
    for (SeUInt32 i = 0; i < m_cells.Length(); ++i)
        if (m_cells[i].player == player && m_cells[i].deviceKey == deviceKey)
        {
            FreeCell(m_cells[i]);
            m_cells.Erase(i);
            return;
        }
}

CSeFeedbackMixBus::Cell* CSeFeedbackMixBus::Find(SeUInt8 player, SeUInt32 deviceKey)
{
    for (Cell& cell : m_cells)
        if (cell.player == player && cell.deviceKey == deviceKey)
            return &cell;
    return nullptr;
}

CSeBusMixer* CSeFeedbackMixBus::AudioMixer(Cell& cell)
{
    if (!cell.audio)
        cell.audio = MakeMixer(CSeAudioClock::FrameLength, cell.channelMask);
    return cell.audio;
}

void CSeFeedbackMixBus::ResetMixers()
{
    for (Cell& cell : m_cells)
    {
        if (cell.audio)
            cell.audio->Reset();
        cell.motion->Reset();
    }
}
} // namespace SE
