#include "Serialization/TrrRewrite.h"

#include "Containers/FailIf.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

#include <optional>

namespace Orlavane {

namespace {

// The type of the typed value the root member holds ("resource = { T = ... }"), or null.
MetaData* HeldType(const JSONTree& tree, const JSONTree::Part& value)
{
    if (tree.Count(value) != 1)
        return nullptr;
    return MetaData::TryFindByName(tree.Text(tree.Child(value, 0).m_name));
}

}

String RewriteTrr(StringRange text, MetaData* type, StringRange origin)
{
    // The reader's tree goes before the text is written, so that the two never take memory at once.
    std::optional<JSONInput> input;
    input.emplace(text, origin);
    const JSONTree& tree = input->Tree();
    if (tree.Count(tree.Root()) == 0)
        return String();
    const JSONTree::Node& rootItem = tree.Child(tree.Root(), 0);
    StringRange rootName = tree.Text(rootItem.m_name);
    if (type) {
        if (MetaData* held = HeldType(tree, rootItem.m_value)) {
            LF_FAIL_IF(held != type, String(), "The root of this file holds a %s, not a %s!", held->Name().CStr(),
                type->Name().CStr());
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
    walked->Serialize(*input, value, rootName);
    input.reset();
    JSONOutput output;
    walked->Serialize(output, value, rootName);
    return String::FromRange(output.Text());
}

}
