#include "ScriptReader.h"

#include "LowerEngine/Effects/CSePitchShiftEffect.h"
#include "LowerEngine/Effects/CSeTimeStretchEffect.h"

#include "ByteWriter.h"

#include <cmath>

namespace Content {

namespace {

// The plug-in id an effect item names: plug-in, company (0) and the effect type (3).
uint32_t EffectPluginId(uint32_t plugin)
{
    return plugin << 16 | 3;
}

}

bool ScriptReader::Attenuation(ScriptWords& words)
{
    PlannedAttenuation planned;
    SE::Tools::BankAttenuation& a = planned.attenuation;
    if (!words.Next(planned.name, "a name")
        || !Claim(words, planned.name, {NameKind::Attenuation, m_plan.items.size()}))
        return false;
    if (words.Take("cone")) {
        a.coneEnabled = true;
        if (!words.Number(0.0, 360.0, a.insideDegrees) || !words.Number(a.insideDegrees, 360.0, a.outsideDegrees)
            || !words.Number(-96.0, 0.0, a.coneMaxAttenuation) || !words.Number(0.0, 100.0, a.coneLowPass))
            return false;
    }
    if (!words.AtEnd())
        return words.Unknown("\"cone <inside degrees> <outside degrees> <dB> <lowpass>\"");
    Begin(std::move(planned));
    return true;
}

bool ScriptReader::AttenuationCurve(ScriptWords& words)
{
    auto* planned = Current<PlannedAttenuation>(words, "an attenuation");
    if (!planned)
        return false;
    SE::Tools::BankAttenuation& a = planned->attenuation;
    if (a.curves.size() == 4)
        return words.Fail("an attenuation holds four curves");
    // One curve may serve several properties: the words before the points name them.
    static const std::vector<std::string> properties = {"volume", "auxvolume", "lowpass", "spread"};
    const uint8_t slot = static_cast<uint8_t>(a.curves.size());
    double yMin = 0.0, yMax = 100.0;
    bool any = false;
    while (!words.AtEnd() && words.Peek().find(':') == std::string::npos) {
        uint32_t property = 0;
        if (!words.Choose(properties, "an attenuated property", property))
            return false;
        if (a.propertyCurves[property] != 255)
            return words.Fail("\"" + properties[property] + "\" has a curve already");
        a.propertyCurves[property] = slot;
        if (property < 2)
            yMin = -96.3, yMax = 0.0;
        any = true;
    }
    if (!any)
        return words.Fail("\"curve\" names the properties it attenuates, then its points <distance>:<value>");
    SE::Tools::BankScaledCurve curve;
    if (!CurvePoints(
            words, 0.0, 1e6, yMin, yMax, curve.points, "\"curve\" takes two points <distance>:<value> or more"))
        return false;
    a.curves.push_back(curve);
    return true;
}

bool ScriptReader::Effect(ScriptWords& words)
{
    PlannedEffect planned;
    if (!words.Next(planned.name, "a name, its plug-in and its settings")
        || !Claim(words, planned.name, {NameKind::Effect, m_plan.items.size()}))
        return false;
    planned.custom = words.Take("custom");
    uint32_t plugin = 0;
    if (!words.Choose({"pitchshift", "timestretch"}, "an effect", plugin))
        return false;
    planned.plugin = plugin;
    SE::Tools::ByteWriter block;
    if (plugin == 0) {
        planned.effect.pluginId = EffectPluginId(SE::CSePitchShiftEffect::PluginId);
        uint32_t input = 0, filter = 0;
        float dry = 0, wet = 0, delay = 50, pitch = 0, gain = 0, frequency = 1000, q = 1;
        bool lfe = false, syncDry = false;
        while (!words.AtEnd()) {
            bool ok = true;
            if (words.Take("pitch"))
                ok = words.Number(-4800.0, 4800.0, pitch);
            else if (words.Take("dry"))
                ok = words.Number(-96.0, 24.0, dry);
            else if (words.Take("wet"))
                ok = words.Number(-96.0, 24.0, wet);
            else if (words.Take("delay"))
                ok = words.Number(1.0, 1000.0, delay);
            else if (words.Take("input"))
                ok = words.Choose({"allbutlfe", "centre", "front", "frontcentre", "quad", "five"}, "an input", input);
            else if (words.Take("lfe"))
                lfe = true;
            else if (words.Take("syncdry"))
                syncDry = true;
            else if (words.Take("filter")) {
                ok = words.Choose(
                         {"none", "lowshelf", "peaking", "highshelf", "lowpass", "highpass", "bandpass", "notch"},
                         "a filter", filter)
                    && words.Number(1.0, 24000.0, frequency);
                while (ok && (words.Peek() == "gain" || words.Peek() == "q"))
                    ok = words.Take("gain") ? words.Number(-96.0, 96.0, gain)
                                            : (words.Take("q"), words.Number(0.01, 100.0, q));
            } else
                return words.Unknown("pitch, dry, wet, delay, input, lfe, syncdry and filter");
            if (!ok)
                return false;
        }
        block.U32(input).F32(dry).F32(wet).F32(delay).U8(lfe).U8(syncDry).F32(pitch).U32(filter).F32(gain);
        block.F32(frequency).F32(q);
    } else {
        planned.effect.pluginId = EffectPluginId(SE::CSeTimeStretchEffect::PluginId);
        uint32_t window = 2048;
        float stretch = 100, range = 0, gain = 0;
        while (!words.AtEnd()) {
            bool ok = true;
            if (words.Take("window")) {
                ok = words.Integer(256, 8192, window);
                if (ok && (window & (window - 1)) != 0)
                    return words.Fail("a window is a power of two from 256 to 8192");
            } else if (words.Take("stretch"))
                ok = words.Number(25.0, 1000.0, stretch);
            else if (words.Take("random"))
                ok = words.Number(0.0, 100.0, range);
            else if (words.Take("gain"))
                ok = words.Number(-96.0, 24.0, gain);
            else
                return words.Unknown("window, stretch, random and gain");
            if (!ok)
                return false;
        }
        block.U32(window).F32(stretch).F32(range).F32(gain);
    }
    planned.effect.params = block.Take();
    Begin(std::move(planned));
    return true;
}

}
