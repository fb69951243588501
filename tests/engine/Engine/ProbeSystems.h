#pragma once
// Systems for the engine tests: they record every call into one shared log, and carry fields and
// properties registered with and without the reload flag.
#include "Containers/String.h"
#include "Engine/System.h"

#include <string>
#include <vector>

namespace Orlavane {

// Every Initialize, Update and Shutdown of the probe systems, as "<type> <call>".
std::vector<std::string>& SystemLog();

class ProbeSystem : public System {
public:
    LF_OBJECT(ProbeSystem)

    void Initialize() override;
    void Update() override;
    void Shutdown() override;

    float GetVolume() const { return m_volume; }
    void SetVolume(float volume) { m_volume = volume; }
    float GetGain() const { return m_gain; }
    void SetGain(float gain) { m_gain = gain; }

    // Reloaded into the running system: the fields speed and label, the property Volume.
    float m_speed = 0.0f;
    String m_label;
    // Kept by the running system: the field count, the property Gain.
    int m_count = 0;
    float m_volume = 0.0f;
    float m_gain = 0.0f;
    // What the fields held when Initialize ran.
    float m_speedAtInitialize = -1.0f;
    float m_volumeAtInitialize = -1.0f;
};

class OtherProbeSystem : public System {
public:
    LF_OBJECT(OtherProbeSystem)

    void Initialize() override;
    void Update() override;
    void Shutdown() override;

    int m_level = 0;
};

// A system type deriving from another system type.
class DerivedProbeSystem : public ProbeSystem {
public:
    LF_OBJECT(DerivedProbeSystem)

    void Update() override;
};

LF_META_DECLARE(ProbeSystem)
LF_META_DECLARE(OtherProbeSystem)
LF_META_DECLARE(DerivedProbeSystem)

}
