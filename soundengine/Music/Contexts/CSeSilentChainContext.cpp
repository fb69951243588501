#include "Music/Contexts/CSeSilentChainContext.h"

namespace SE
{
CSeSilentChainContext* CSeSilentChainContext::Create(
    CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    return MakeStarted<CSeSilentChainContext>(gameObj, params, parent);
}

SERESULT CSeSilentChainContext::Init(CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    if (CSeMusicSyncContext::Init(gameObj, params) != SE_Success || !AppendItem(0, nullptr))
        return SE_Fail;
    return SE_Success;
}
} // namespace SE
