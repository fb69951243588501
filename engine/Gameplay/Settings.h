#pragma once
// The player's settings for the whole run: mouse look, the web host for shared levels, the
// volume. They start as the resource "DefaultSettings.trr"; the player's "Settings.trr" is read
// over them once, on the first GetSettings; the options menu changes them and saves them back.
// The build version the analytics and the HUD show lives here too.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class Settings {
public:
    // Mouse look is scaled by this (clamped to its range when read or set).
    float m_mouseSensitivity = 1.0f;
    // The vertical look axis is inverted.
    bool m_inverseMouse = false;
    // The game's own web host, and one the player chose; useDefaultHost picks between them.
    String m_defaultHost;
    String m_host;
    bool m_useDefaultHost = true;
    // 0 to 100, handed to the sound engine as "VolumeSetting" when a level begins.
    float m_volume = 100.0f;

    static constexpr float MinSensitivity = 0.1f;
    static constexpr float MaxSensitivity = 10.0f;
    static constexpr float MaxVolume = 100.0f;

    // The host in use.
    String ServerHost() const;
};

LF_META_DECLARE(Settings)

// Whether text is a web host the settings accept: empty, or name[:port] with a name of letters,
// digits, '.' and '-' and a port from 1 to 65535.
bool IsValidHost(StringRange text);

// Reads a settings file's text over a copy of into and commits it only when the whole text reads
// without a fault, every number is finite and both hosts are valid; volume and sensitivity are
// clamped to their ranges. Members the text leaves out keep their values; they may stand in
// "resource" itself, as written, or in a "Settings" object in it, as the shipped defaults hold
// them. False, reported, when into is left unchanged because of a fault.
bool ReadSettingsText(StringRange text, Settings& into);
// The text SaveSettings writes.
String WriteSettingsText(const Settings& settings);

// The one settings object; on the first call of a run the player's file is read over it. A
// damaged player file is reported and moved aside ("Settings.trr.corrupt"); the defaults stay.
// Without "DefaultSettings.trr" (reported) the object starts from the values above.
Settings* GetSettings();
// Writes the settings as the player's file, making its folders; false, reported, on failure.
bool SaveSettings(const Settings& settings);
// As at a new start of the program (over a new resource manager): the next GetSettings reads the
// player's file again and the next GetBuildVersion reads its file again.
void StartSettingsAfresh();

// The text of "HgVersion.txt" without its final character (its line break), read once a run;
// "unknown", reported, when it is missing or holds no more than that character.
String GetBuildVersion();

}
