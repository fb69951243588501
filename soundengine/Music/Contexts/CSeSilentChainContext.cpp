#include "Music/Contexts/CSeSilentChainContext.h"

namespace SE
{
CSeSilentChainContext* CSeSilentChainContext::Create(
    CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    auto* chain = SeNew<CSeSilentChainContext>(g_DefaultPoolId, parent);
    if (!chain)
        return nullptr;
    if (chain->CSeMusicSyncContext::Init(gameObj, params) != SE_Success || !chain->AppendItem(0, nullptr))
    {
        chain->Stop(0);
        chain->Release();
        return nullptr;
    }
    return chain;
}
} // namespace SE
