#include "UI/ViewSizes.h"

namespace Orlavane {

namespace {

ViewSizesSource g_source = nullptr;

}

void SetViewSizesSource(ViewSizesSource source)
{
    g_source = source;
}

ViewSizes GetViewSizes()
{
    return g_source ? g_source() : ViewSizes{};
}

}
