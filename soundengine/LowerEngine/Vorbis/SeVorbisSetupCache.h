#pragma once
// Decoded Vorbis setups shared between voices: one per setup identifier and channel count,
// unpacked once from the media's setup packet and freed when its last voice lets go. Audio thread
// only.
#include "LowerEngine/Vorbis/SeVorbisSetup.h"

namespace SE
{
struct SeVorbisSetupKey
{
    SeUInt32 identifier = 0;
    SeUInt32 channels = 0;
    SeUInt32 shortLog2 = 0;
    SeUInt32 longLog2 = 0;
    SeUInt32 memorySize = 0; // the unpacked setup's block, stream information included
};

namespace SeVorbisSetupCache
{
// The shared setup with a new reference; null when the packet does not unpack or memory runs out.
const SeVorbisSetup* GetOrCreate(const SeVorbisSetupKey& key, const SeUInt8* packet, SeUInt32 size);
// Drops one reference; the last frees the setup.
void Release(const SeVorbisSetup* setup);
// Frees every setup still held, before the lower engine's pool goes.
void Clear();
// Setups held, for tests and the log.
SeUInt32 EntryCount();
SeUInt32 References(const SeVorbisSetup* setup);
} // namespace SeVorbisSetupCache
} // namespace SE
