#include "UI/PageValues.h"

#include "FileIO/Path.h"
#include "UI/DownloadedLevels.h"
#include "UI/ViewSizes.h"

namespace Orlavane {

namespace {

PageValuesSource g_source = nullptr;

bool SameList(const Array<String>& a, const Array<String>& b)
{
    if (a.Size() != b.Size())
        return false;
    for (std::size_t i = 0; i < a.Size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

}

bool SamePageValues(const PageValues& a, const PageValues& b)
{
    return a.width == b.width && a.height == b.height && a.host == b.host && a.downloaded == b.downloaded
        && a.downloadsDir == b.downloadsDir && SameList(a.levels, b.levels)
        && SameList(a.levelTaglines, b.levelTaglines) && SameList(a.unlockedLevels, b.unlockedLevels)
        && SameList(a.completedLevels, b.completedLevels);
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
