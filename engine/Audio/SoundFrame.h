#pragma once
// The sound engine's frame is left-handed (x right, y up, z ahead) while the world's is
// right-handed with cameras looking down -z. Points and vectors cross over as (x, y, -z); what an
// object faces is the negated third row of its world matrix, as the cameras set it.
#include "Math/Matrix.h"
#include "Math/Vector.h"

#include "Api/SoundEngine.h"

namespace Orlavane {

inline SE::SeVector ToSoundFrame(const Vector& v)
{
    return SE::SeVector{v.x, v.y, -v.z};
}

inline SE::SeVector SoundFront(const Matrix& world)
{
    return ToSoundFrame(-world.m_2);
}

inline SE::SeVector SoundTop(const Matrix& world)
{
    return ToSoundFrame(world.m_1);
}

}
