#include "Serialization/QuickOutput.h"

#include "Containers/StringBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

QuickOutput::QuickOutput(StringBuilder& builder) : Serializer(false, true), m_builder(builder)
{
}

bool QuickOutput::BeginMember(StringRange)
{
    if (m_needComma)
        m_builder.Append(StringRange(", "));
    m_builder.Append(StringRange("( "));
    m_needComma = false;
    return true;
}

bool QuickOutput::SerializeValue(StringRange, const RefVariant& value)
{
    if (m_needComma)
        m_builder.Append(StringRange(", "));
    value.GetType()->ToString(value.GetData(), m_builder);
    m_needComma = true;
    return true;
}

void QuickOutput::EndMember()
{
    m_needComma = true;
    m_builder.Append(StringRange(" )"));
}

}
