#include "Shared/FormatVariables.h"

#include "Meta/Variants/RefVariant.h"
#include "Shared/FormatString.h"

namespace Orlavane {

void FormatVariables::Set(const String& name, const RefVariant& value, bool overwrite)
{
    m_values.Insert(name, Variant::FromRefVariant(value), overwrite);
}

void FormatVariables::SetInt(const String& name, int value, bool overwrite)
{
    Variant variant;
    variant.Set(value);
    m_values.Insert(name, variant, overwrite);
}

String FormatVariables::Format(StringRange text) const
{
    return FormatString(text, m_values);
}

}
