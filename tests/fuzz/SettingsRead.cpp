// fuzz-target-of: engine
// A player's settings file of any bytes: it is taken whole or not at all; taken, its numbers are
// finite and in range and its hosts are name[:port].
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Gameplay/Settings.h"

#include <cmath>

namespace SettingsReadCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(SettingsRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    FuzzSetup::InputCopy input(data, size);
    Settings settings;
    settings.m_host = String::FromLiteral("before.test");
    if (!ReadSettingsText(input.Text(), settings)) {
        Check(settings.m_volume == 100.0f && settings.m_mouseSensitivity == 1.0f);
        Check(StringRange::Equals(settings.m_host.Range(), StringRange("before.test")));
        return 0;
    }
    Check(std::isfinite(settings.m_volume) && settings.m_volume >= 0.0f && settings.m_volume <= Settings::MaxVolume);
    Check(settings.m_mouseSensitivity >= Settings::MinSensitivity
        && settings.m_mouseSensitivity <= Settings::MaxSensitivity);
    Check(IsValidHost(settings.m_host.Range()) && IsValidHost(settings.m_defaultHost.Range()));
    return 0;
}

} // namespace SettingsReadCases
