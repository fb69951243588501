// What the audio system does with the messages it hears: sound events and game parameters by name.
#include "Audio/Audio.h"
#include "Containers/ReportError.h"
#include "Meta/Variants/RefVariant.h"

#include "Api/SoundEngine.h"

#include <cmath>

namespace Orlavane {

void Audio::PostEvent(StringRange name, u32 gameObject)
{
    if (!IsRunning())
        return;
    const String text = String::FromRange(name);
    if (SE::SoundEngine::PostEvent(text.CStr(), gameObject) != SE::SE_INVALID_PLAYING_ID)
        return;
    if (!ReportedBefore(m_unknownEvents, name))
        LF_ERROR("Warning: no loaded sound bank has the event \"%s\".", text.CStr());
}

void Audio::SetParameter(StringRange name, const RefVariant& value)
{
    if (!IsRunning())
        return;
    const String text = String::FromRange(name);
    const double number = value.ToNumber();
    // Pages send text, which may read as NaN or infinity; through the curves it would reach every
    // voice.
    if (!std::isfinite(number) || std::fabs(number) > 3.4e38) {
        if (!ReportedBefore(m_badParameters, name))
            LF_ERROR(
                "Game parameter \"%s\" was given %g, which is not a number it can take; not set.", text.CStr(), number);
        return;
    }
    SE::SoundEngine::SetRTPCValue(text.CStr(), static_cast<SE::SeRtpcValue>(number), SE::SE_INVALID_GAME_OBJECT, 0,
        SE::SeCurveInterpolation_Linear);
}

bool Audio::ReportedBefore(HashMap<String, bool>& reported, StringRange name)
{
    if (reported.Contains(name))
        return true;
    reported.Insert(String::FromRange(name), true);
    return false;
}

}
