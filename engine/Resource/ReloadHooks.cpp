#include "Resource/ReloadHooks.h"

namespace Orlavane {

ReloadHooks& GetReloadHooks()
{
    static ReloadHooks hooks;
    return hooks;
}

}
