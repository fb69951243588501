#include "UI/PageValues.h"

#include "FileIO/Path.h"
#include "UI/DownloadedLevels.h"
#include "UI/ViewSizes.h"

namespace Orlavane {

namespace {

PageValuesSource g_source = nullptr;

}

void SetPageValuesSource(PageValuesSource source)
{
    g_source = source;
}

PageValues GatherPageValues()
{
    PageValues values;
    ViewSizes sizes = GetViewSizes();
    values.width = sizes.viewport.x;
    values.height = sizes.viewport.y;
    values.downloaded = DownloadedLevels::Text();
    values.downloadsDir = DownloadedLevels::DownloadsFolder();
    if (g_source)
        g_source(values);
    return values;
}

}
