#pragma once
#include "Base/SeTypes.h"

namespace SE
{
class CSeVoiceSource;
class ISeSoftwareCodec;
class ISeVoiceOwner;

namespace LEngine
{
// The source the instance's media needs: PCM and IMA ADPCM (in memory and streamed) and source
// plug-ins are built in, other codecs come from the codec registry by key. Null for an unknown storage or codec, or without memory.
CSeVoiceSource* CreateSource(ISeVoiceOwner& instance);
void DestroySource(CSeVoiceSource* source);

// The codec registry's factory of in-memory Vorbis sources (company 0, codec 4): the context is
// the source's ISeSourceOwner.
ISeSoftwareCodec* CreateMemoryVorbisCodec(void* sourceContext);
// Its factory of streamed Vorbis sources.
ISeSoftwareCodec* CreateStreamedVorbisCodec(void* sourceContext);
} // namespace LEngine
} // namespace SE
