#include "UI/PageTexture.h"

namespace Orlavane {

namespace {

PageTextureMaker g_maker = nullptr;

}

void SetPageTextureMaker(PageTextureMaker maker)
{
    g_maker = maker;
}

std::unique_ptr<PageTexture> MakePageTexture()
{
    return g_maker ? g_maker() : nullptr;
}

}
