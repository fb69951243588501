// fuzz-target-of: engine
// Path texts from arbitrary bytes: parsing never reads outside the text, the ranges always lie
// inside the path's own text, parsing again changes nothing, and copies re-base their ranges.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "FileIO/Path.h"

#include <cstdint>

namespace PathParseCases {

using namespace Orlavane;
using FuzzSetup::Check;

namespace {

bool Inside(StringRange range, const Path& path)
{
    StringRange text = path.Text();
    return range.Empty() || (range.first >= text.first && range.last <= text.last);
}

void CheckRanges(const Path& path)
{
    StringRange text = path.Text();
    StringRange name = path.GetFileName();
    StringRange extension = path.GetExtension();
    StringRange withDot = path.GetExtensionWithDot();
    Check(Inside(name, path) && Inside(extension, path) && Inside(withDot, path));
    if (path.IsFile()) {
        Check(name.Empty() || name.last == text.last);
        Check(withDot.Size() == extension.Size() + 1 && *withDot.first == '.');
        for (char c : name)
            Check(c != '/' && c != '\\');
    } else {
        Check(name.Empty() && extension.Empty() && withDot.Empty());
        Check(text.Empty() || text.Back() == '/' || text.Back() == '\\');
    }
}

}

LF_FUZZ_INITIALIZE(PathParse, int*, char***)
{
    FuzzSetup::QuietOutput();
    return 0;
}

LF_FUZZ_TARGET(PathParse, const uint8_t* data, size_t size)
{
    FuzzSetup::InputCopy input(data, size);
    StringRange text = input.Text();

    Path path(text);
    CheckRanges(path);

    Path again(path.Text());
    Check(again.IsFile() == path.IsFile());
    Check(again.Text().View() == path.Text().View());

    auto* source = new Path(path);
    Path assigned(StringRange("./x/y.z"));
    assigned = *source;
    delete source;
    CheckRanges(assigned);
    Check(assigned.GetFileName().View() == path.GetFileName().View());

    if (!path.Text().Empty()) {
        path.MakeAbsolute();
        CheckRanges(path);
    }
    return 0;
}

} // namespace PathParseCases
