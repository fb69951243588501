#include "Meta/Primitives/StringRangeToNumber.h"

#include "Containers/ReportError.h"
#include "Meta/Primitives/ToString.h"

namespace Orlavane {

double StringRangeToNumber::ToDouble(const void* value)
{
    StringRange cursor = *static_cast<const StringRange*>(value);
    return ReadNumber(cursor);
}

void StringRangeToNumber::FromDouble(void*, double)
{
    ReportError("TString", 444, "Can't convert from Double to StringRange!");
}

}
