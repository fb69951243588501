// The factory of actions: the class of each kind, made from its 16-bit type.
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Actions/CSeBreakAction.h"
#include "Hierarchy/Actions/CSeBypassEffectAction.h"
#include "Hierarchy/Actions/CSeGameSyncAction.h"
#include "Hierarchy/Actions/CSePlayAction.h"
#include "Hierarchy/Actions/CSePlaybackControlAction.h"
#include "Hierarchy/Actions/CSeSeekAction.h"
#include "Hierarchy/Actions/CSeValueChangeAction.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
CSeEventAction* Make(SeUInt16 type, SeUniqueID id)
{
    switch (type >> 8)
    {
    case 0x01:
        return SeNew<CSeStopAction>(g_DefaultPoolId, id, type);
    case 0x02:
        return SeNew<CSePauseAction>(g_DefaultPoolId, id, type);
    case 0x03:
        return SeNew<CSeResumeAction>(g_DefaultPoolId, id, type);
    case 0x04:
        return SeNew<CSePlayAction>(g_DefaultPoolId, id, type);
    case 0x06:
    case 0x07:
        return SeNew<CSeMuteAction>(g_DefaultPoolId, id, type);
    case 0x08:
    case 0x09:
        return SeNew<CSeSetPropertyAction>(g_DefaultPoolId, id, type, SeUInt8{2});
    case 0x0A:
    case 0x0B:
        return SeNew<CSeSetPropertyAction>(g_DefaultPoolId, id, type, SeUInt8{0});
    case 0x0C:
    case 0x0D:
        return SeNew<CSeSetPropertyAction>(g_DefaultPoolId, id, type, SeUInt8{4});
    case 0x0E:
    case 0x0F:
        return SeNew<CSeSetPropertyAction>(g_DefaultPoolId, id, type, SeUInt8{3});
    case 0x10:
    case 0x11:
        return SeNew<CSeUseStateAction>(g_DefaultPoolId, id, type);
    case 0x12:
    case 0x19:
        return SeNew<CSeSetGameSyncAction>(g_DefaultPoolId, id, type);
    case 0x13:
    case 0x14:
        return SeNew<CSeSetGameParameterAction>(g_DefaultPoolId, id, type);
    case 0x1A:
    case 0x1B:
        return SeNew<CSeBypassEffectAction>(g_DefaultPoolId, id, type);
    case 0x1C:
        return SeNew<CSeBreakAction>(g_DefaultPoolId, id, type);
    case 0x1D:
        return SeNew<CSeTriggerAction>(g_DefaultPoolId, id, type);
    case 0x1E:
        return SeNew<CSeSeekAction>(g_DefaultPoolId, id, type);
    default:
        return nullptr;
    }
}
} // namespace

CSeEventAction* CreateEventAction(SeUInt16 type, SeUniqueID id)
{
    CSeEventAction* action = Make(type, id);
    if (action && id != SE_INVALID_UNIQUE_ID)
        g_pIndex->Table(SeIndexType_Action).Insert(action);
    return action;
}
} // namespace SE
