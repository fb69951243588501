#include "Serialization/JSONOutput.h"

#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

JSONOutput::JSONOutput() : Serializer(true, true)
{
    m_builder.Grow(1024);
}

void JSONOutput::NewLine()
{
    m_builder.Append('\n');
    for (int i = 0; i < m_depth; ++i)
        m_builder.Append(StringRange("  "));
}

void JSONOutput::AppendValue(const RefVariant& value)
{
    value.GetType()->ToString(value.GetData(), m_builder);
}

bool JSONOutput::BeginMember(StringRange name)
{
    m_kinds.PushBack(Object);
    NewLine();
    if (StringRange::Equals(name, StringRange(NextName))) {
        m_builder.Append('{');
    } else {
        m_builder.Append(name);
        m_builder.Append(StringRange(" = {"));
    }
    ++m_depth;
    return true;
}

bool JSONOutput::SerializeName(const RefVariant& value)
{
    NewLine();
    AppendValue(value);
    m_builder.Append(StringRange(" = "));
    return true;
}

bool JSONOutput::SerializeValue(StringRange name, const RefVariant& value)
{
    if (StringRange::Equals(name, StringRange(SizeName))) {
        // The "{" just opened by BeginMember becomes "[": an array writes no count.
        m_builder.Shrink(1);
        m_builder.Append('[');
        if (!m_kinds.Empty())
            m_kinds.Back() = List;
        return true;
    }
    NewLine();
    if (!StringRange::Equals(name, StringRange(NextName))) {
        m_builder.Append(name);
        m_builder.Append(StringRange(" = "));
    }
    AppendValue(value);
    m_builder.Append(StringRange(", "));
    return true;
}

void JSONOutput::EndMember()
{
    --m_depth;
    NewLine();
    bool list = !m_kinds.Empty() && m_kinds.Back() == List;
    m_builder.Append(list ? ']' : '}');
    m_kinds.PopBack();
    m_builder.Append(StringRange(", "));
}

}
