#include "Serialization/TrrRewrite.h"

#include "Meta/MetaData.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"
#include "Shared/RefVariant.h"
#include "Shared/Variant.h"

namespace Orlavane {

String RewriteTrr(StringRange text, MetaData* type)
{
    JSONInput input(text);
    if (input.Root().m_children.Empty())
        return String();
    StringRange rootName = input.Root().m_children[0]->m_name.m_text;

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
