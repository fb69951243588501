#pragma once
// Reflected records and a resource kind for the resource tests: a settings record with fields and
// properties registered with and without the reload flag, and ".link" files that name another
// resource and ask the installed manager for it while they load.
#include "Containers/String.h"
#include "Meta/MetaOf.h"
#include "Resource/Resource.h"

namespace Orlavane {

struct TuningRecord {
    // Reloaded into a running copy.
    float m_speed = 0.0f;
    String m_label;
    // Kept by a running copy.
    int m_count = 0;

    float GetVolume() const { return m_volume; }
    void SetVolume(float volume) { m_volume = volume; }
    float GetGain() const { return m_gain; }
    void SetGain(float gain) { m_gain = gain; }
    // Reloaded (property "Volume") and kept (property "Gain").
    float m_volume = 0.0f;
    float m_gain = 0.0f;

    // What the loader passed to "SetFilename".
    void SetFilename(String name) { m_fileName = name; }
    String m_fileName;
};

// Its text is the file name of another resource, resolved through GetResourceRef while it loads.
class LinkResource : public Resource {
public:
    void Load(const String& path) override;
    void LoadFromMemory(const String& path, StringRange bytes) override;

    void* m_target = nullptr;
    // The path each load was given, and whether it came from memory.
    String m_loadedFrom;
    bool m_fromMemory = false;

private:
    void Resolve(StringRange name);
};

LF_META_DECLARE(TuningRecord)
LF_META_DECLARE(LinkResource)

}
