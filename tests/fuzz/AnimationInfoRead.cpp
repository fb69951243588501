// fuzz-target-of: engine
// An animation description read as the resource layer reads it, then every state looked up by its
// own name and by names no state has: a lookup answers the first entry of that name, or an empty
// state that loops.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Gameplay/Animation/AnimationInfo.h"
#include "Resource/TrrResource.h"

#include <cstdint>

namespace AnimationInfoReadCases {

using namespace Orlavane;

LF_FUZZ_TARGET(AnimationInfoRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    FuzzSetup::InputCopy copy(data, size);
    TrrResource resource;
    resource.LoadFromMemory(String::FromLiteral("./Sprite.trr"), copy.Text());
    const RefVariant& object = resource.GetObject();
    if (!object.GetData() || object.GetType() != GetMetaData<AnimationInfo>())
        return 0;
    const AnimationInfo& info = *static_cast<const AnimationInfo*>(object.GetData());
    for (const AnimationInfo::NameAndState& entry : info.m_states) {
        const AnimationInfo::NameAndState& found = info.FindState(entry.m_name.Range());
        FuzzSetup::Check(found.m_name == entry.m_name);
        FuzzSetup::Check(&found <= &entry && &found >= info.m_states.begin());
        for (const AnimationInfo::Frame& frame : found.m_state)
            (void)frame.m_frameTime;
    }
    for (const char* name : {"", "Walk", "walk", "Idle", "Run"}) {
        const AnimationInfo::NameAndState& found = info.FindState(StringRange(name));
        bool inside = &found >= info.m_states.begin() && &found < info.m_states.end();
        FuzzSetup::Check(inside ? found.m_name == StringRange(name) : found.m_state.Empty() && found.m_looping);
    }
    return 0;
}

} // namespace AnimationInfoReadCases
