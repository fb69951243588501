#pragma once
// The four curves that turn a game object's obstruction and occlusion levels into a volume and a
// low-pass value, as the initialisation bank's "ENVS" chunk gives them. Written by the bank thread
// under the engine's global lock, read by the audio thread under the same lock.
#include "Base/CSeGraphCurve.h"

namespace SE
{
class CSeEnvCurveMgr
{
public:
    enum Kind : SeUInt32
    {
        Kind_Obstruction = 0,
        Kind_Occlusion = 1,
    };
    enum Target : SeUInt32
    {
        Target_Volume = 0,
        Target_LowPass = 1,
    };

    // Every curve disabled.
    SERESULT Init();
    void Term();

    // Replaces curve kind x 2 + target (both below 2): SE_InvalidParameter otherwise, and as
    // CSeGraphCurve::Set. A disabled curve keeps its points but answers 0.
    SERESULT SetCurve(
        SeUInt32 kind, SeUInt32 target, bool enabled, const SeGraphPoint* points, SeUInt32 count, SeUInt32 scaling);
    // 0 while the curve is disabled (or before any bank gave it).
    SeReal32 GetCurveValue(SeUInt32 kind, SeUInt32 target, SeReal32 level) const;
    bool IsEnabled(SeUInt32 kind, SeUInt32 target) const;

private:
    bool m_enabled[4] = {};
    CSeGraphCurve m_curves[4];
};

extern CSeEnvCurveMgr* g_pEnvCurveMgr;
} // namespace SE
