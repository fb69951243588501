#include "UI/Menus/MenuArguments.h"

#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

namespace MenuArguments {

namespace {

// Slot 0 holds the handler's own state and slot 1 the sender.
constexpr std::size_t FirstArgument = 2;

}

void Bind(GameObject* menu, const char* message, VariantFunctionPtr handler)
{
    if (menu)
        menu->Listen(menu, String::FromCString(message), VariantFunction::BindPointer(menu, handler));
}

GameObject* Menu(RefVariant** args)
{
    return VariantFunction::BoundPointer<GameObject>(args);
}

std::size_t Count(RefVariant** args)
{
    std::size_t present = VariantBinding::PresentSlots(args);
    return present > FirstArgument ? present - FirstArgument : 0;
}

bool Expect(RefVariant** args, std::size_t count, const char* message)
{
    std::size_t given = Count(args);
    if (given == count)
        return true;
    // A short message is reported in the words of the message binding, which counts the name too.
    if (given < count)
        VariantBinding::ReportMissingArguments(count + 1);
    else
        LF_ERROR("\"%s\" takes %zu arguments, not %zu; it is ignored.", message, count, given);
    return false;
}

bool Number(const RefVariant* argument, double& value)
{
    MetaData* type = argument ? argument->m_type : nullptr;
    if (type == GetMetaData<int>())
        value = *static_cast<const int*>(argument->m_data);
    else if (type == GetMetaData<double>())
        value = *static_cast<const double*>(argument->m_data);
    else if (type == GetMetaData<float>())
        value = *static_cast<const float*>(argument->m_data);
    else
        return false;
    return true;
}

bool Bool(const RefVariant* argument, bool& value)
{
    if (!argument || argument->m_type != GetMetaData<bool>())
        return false;
    value = *static_cast<const bool*>(argument->m_data);
    return true;
}

bool Text(const RefVariant* argument, String& value)
{
    if (!argument || argument->m_type != GetMetaData<String>())
        return false;
    value = *static_cast<const String*>(argument->m_data);
    return true;
}

}

}
