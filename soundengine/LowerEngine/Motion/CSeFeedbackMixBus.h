#pragma once
// What a motion bus mixes for the devices: per (player, device), for the device's speakers, an
// audio mixer of a whole frame (made the first time audio comes) and a motion mixer of the motion
// rate's frames per pass. Audio thread only.
#include "Base/CSeArray.h"
#include "LowerEngine/Bus/CSeBusMixer.h"

namespace SE
{
class CSeFeedbackMixBus
{
public:
    struct Cell
    {
        SeUInt8 player = 0;
        SeUInt32 deviceKey = 0;
        SeUInt32 channelMask = 0;
        CSeBusMixer* audio = nullptr;
        CSeBusMixer* motion = nullptr;
    };

    explicit CSeFeedbackMixBus(SeUniqueID busId) : m_busId(busId) {}
    ~CSeFeedbackMixBus();
    CSeFeedbackMixBus(const CSeFeedbackMixBus&) = delete;
    CSeFeedbackMixBus& operator=(const CSeFeedbackMixBus&) = delete;

    SeUniqueID BusID() const { return m_busId; }
    // 52 without memory (nothing is left of the cell).
    SERESULT AddCell(SeUInt8 player, SeUInt32 deviceKey, SeUInt32 channelMask, SeUInt32 motionFrames);
    void RemoveCell(SeUInt8 player, SeUInt32 deviceKey);
    Cell* Find(SeUInt8 player, SeUInt32 deviceKey);
    CSeArray<Cell>& Cells() { return m_cells; }
    // The cell's audio mixer, made on first use; null without memory.
    static CSeBusMixer* AudioMixer(Cell& cell);
    // After the devices took the frame's mix.
    void ResetMixers();

private:
    static void FreeCell(Cell& cell);

    SeUniqueID m_busId;
    CSeArray<Cell> m_cells;
};
} // namespace SE
