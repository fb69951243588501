#pragma once
// The base of every source whose media lies in memory (and of the streamed ones, which keep their
// positions the same way): play position, loop points and loops left, markers, seeks folded into
// the loop, time skipped while virtual, and the hand-out of one block.
#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Sources/CSeVoiceSource.h"
#include "LowerEngine/Sources/SeSourceHeader.h"

namespace SE
{
class CSeMemorySource : public CSeVoiceSource
{
public:
    explicit CSeMemorySource(ISeSourceOwner& owner);

    SERESULT SkipFrames(SeUInt32& frames) override { return SkipFramesImpl(frames); }
    SERESULT ResumeFromVirtual(SeUInt32 mode, bool useSeek) override;
    void Close() override { m_markers.Free(); }
    SeReal64 DurationMs() const override;
    SERESULT EndLooping() override;
    SERESULT Seek() override;

    SeUInt32 Position() const { return m_position; }
    SeUInt32 TotalFrames() const { return m_totalFrames; }
    SeUInt16 RemainingLoops() const { return m_remainingLoops; }

protected:
    // The instance's seek request as a source frame, folded into the loop (which also sets the
    // loops left); at or past the total when it lies beyond the end.
    SeUInt64 ComputeSeekPosition();
    // Frames of every pass together; one pass when it loops forever.
    SeUInt64 DurationFrames() const;
    // Hands frames at data out in the render state (0 frames: status SE_NoDataReady), with the
    // markers and the position they cover, and moves on: SE_DataReady, or what the loop end makes
    // of it.
    void ProduceBuffer(void* data, SeUInt32 frames, SeUInt32 channelMask, SeVoiceRenderState& state);
    // At the loop end (atEnd: the real end): counts the loop down; SE_NoMoreData at the real end,
    // else SE_DataReady.
    virtual SERESULT HandleLoopEnd(bool atEnd);
    // A decoder with nothing more to give ends the pass where it stopped, whatever the header
    // counted: SE_NoMoreData on the last pass, else the jump to the loop start.
    void EndPassEarly(SeVoiceRenderState& state);
    SERESULT SkipFramesImpl(SeUInt32& frames);
    bool OnLastPass() const { return m_remainingLoops == 1; }
    // One past the last frame this pass plays: the total on the last pass, else the loop end + 1.
    SeUInt32 PassEnd() const { return OnLastPass() ? m_totalFrames : m_loopEnd + 1; }
    // The frames a block may hold: what is left of this pass, at most those wanted and the limit.
    SeUInt32 FramesToHandOut(SeUInt32 wanted, SeUInt32 limit) const;
    // Reads the instance's media header: SE_Fail without media, SE_InvalidFile
    // (SE_InsufficientMemory when the markers find no memory) for one this source cannot play.
    // Keeps the data's place and size and the file's loop points; data points at the first data
    // byte.
    SERESULT OpenMedia(SeUInt16 formatTag, SeSourceHeader& header, const SeUInt8*& data);
    // The instance's format; the source keeps its rate and channels.
    void UseFormat(const SeAudioFormat& format);
    // With the total known: loop end 0, or a source played once, loops the whole data; then the
    // loop must lie in it and the media end with its data (and the pad byte RIFF puts after data
    // of odd size). False when not.
    bool SettleMedia();

    SeUInt32 m_totalFrames = 0;
    SeUInt32 m_position = 0;
    SeUInt32 m_dataSize = 0;
    SeUInt32 m_dataOffset = 0;
    SeUInt32 m_loopStart = 0;
    SeUInt32 m_loopEnd = 0; // inclusive
    SeUInt32 m_sampleRate = 0;
    SeUInt32 m_channelMask = 0;
    SeUInt32 m_mediaSize = 0;
    CSeMarkerTable m_markers;
    SeUInt16 m_remainingLoops; // 0 forever, 1 the last pass
};
} // namespace SE
