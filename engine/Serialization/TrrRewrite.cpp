#include "Serialization/TrrRewrite.h"

#include "Containers/ReportError.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

namespace Orlavane {

namespace {

// The type of the typed value the root member holds ("resource = { T = ... }"), or null.
MetaData* HeldType(const JSONInput::Part& root)
{
    const JSONInput::Part& value = root.m_children[0]->m_value;
    if (value.m_children.Size() != 1)
        return nullptr;
    return MetaData::TryFindByName(value.m_children[0]->m_name.m_text);
}

}

String RewriteTrr(StringRange text, MetaData* type, StringRange origin)
{
    JSONInput input(text, origin);
    if (input.Root().m_children.Empty())
        return String();
    StringRange rootName = input.Root().m_children[0]->m_name.m_text;
    if (type) {
        if (MetaData* held = HeldType(input.Root())) {
            if (held != type) {
                LF_ERROR("The root of this file holds a %s, not a %s!", held->Name().CStr(), type->Name().CStr());
                return String();
            }
            type = nullptr;
        }
    }

    Variant holder;
    MetaData* walked = MetaData::FindByName(StringRange("Variant"));
    void* value = &holder;
    if (type) {
        // The value itself, made through its registration.
        holder.SetType(type);
        value = RefVariant::FromVariant(holder).GetData();
        walked = type;
        if (!value)
            return String();
    }
    if (!walked)
        return String();
    walked->Serialize(input, value, rootName);
    JSONOutput output;
    walked->Serialize(output, value, rootName);
    return String::FromRange(output.Text());
}

}
