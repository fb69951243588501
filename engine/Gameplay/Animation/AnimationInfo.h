#pragma once
// The flip-book animations of one sprite: named states, each an ordered list of frames (a frame
// number and how long it shows) that repeats or stays on its last frame. Pure data, read from a
// ".trr" file through the resource manager and shared by every sprite of that file.
#include "Containers/Array.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class AnimationInfo {
public:
    struct Frame {
        // The number at the end of the frame's texture file names.
        u32 m_id = 0;
        // Seconds the frame shows.
        float m_frameTime = 0.0f;
    };
    using State = Array<Frame>;

    struct NameAndState {
        String m_name;
        State m_state;
        // After the last frame, start again; otherwise stay on it.
        bool m_looping = true;
    };
    using StateMap = Array<NameAndState>;

    // The first state named exactly name. A name no state has is reported, and the answer is an
    // empty state that loops.
    const NameAndState& FindState(StringRange name) const;

    StateMap m_states;
};

LF_META_DECLARE(AnimationInfo)
LF_META_DECLARE(AnimationInfo::Frame)
LF_META_DECLARE(AnimationInfo::State)
LF_META_DECLARE(AnimationInfo::NameAndState)
LF_META_DECLARE(AnimationInfo::StateMap)

}
