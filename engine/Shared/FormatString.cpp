#include "Shared/FormatString.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

#include <cstring>

namespace Orlavane {

namespace {

const char* FindDollar(const char* from, const char* last)
{
    if (from > last)
        return nullptr;
    return static_cast<const char*>(std::memchr(from, '$', static_cast<std::size_t>(last - from) + 1));
}

}

String FormatString(StringRange text, const HashMap<String, Variant>& variables)
{
    StringBuilder builder;
    builder.Grow(text.Size() + 16);
    const char* cur = text.first;
    const char* last = text.last;
    while (cur <= last) {
        const char* dollar = FindDollar(cur, last);
        if (!dollar) {
            builder.Append(StringRange(cur, last));
            break;
        }
        builder.Append(StringRange(cur, dollar - 1));
        if (dollar < last && dollar[1] == '$') {
            builder.Append('$');
            cur = dollar + 2;
            continue;
        }
        const char* close = FindDollar(dollar + 1, last);
        const char* nameLast = close ? close - 1 : last;
        StringRange name(dollar + 1, nameLast);
        cur = close ? close + 1 : last + 1;
        const auto* cell = variables.Find(name);
        if (!cell) {
            ReportError("FormatString", 35, "Could not find variable of name '%.*s' to format.",
                static_cast<int>(name.Size()), name.first);
            builder.Append(StringRange(dollar, cur - 1));
            continue;
        }
        RefVariant value = RefVariant::FromVariant(cell->value);
        if (value.GetType())
            value.GetType()->ToString(value.GetData(), builder);
    }
    return String::FromRange(builder.Range());
}

}
