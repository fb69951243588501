#include "UI/BridgeValues.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaArray.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClass.h"

#include <cmath>
#include <limits>

namespace Orlavane {

LF_META_DEFINE(Array<Variant>, "Array<Variant>", RegisterArrayMeta<Variant>)

namespace BridgeValues {

namespace {

using Json = nlohmann::json;

bool SpecialNumber(const Json& text, double& number)
{
    if (!text.is_string())
        return false;
    const std::string& name = text.get_ref<const std::string&>();
    if (name == "NaN")
        number = std::numeric_limits<double>::quiet_NaN();
    else if (name == "Infinity")
        number = std::numeric_limits<double>::infinity();
    else if (name == "-Infinity")
        number = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

bool Convert(const Json& value, const BridgeObjects& objects, Variant& result, std::string& error, int depth)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        result.Set(value.get<bool>());
        return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<i32>::max())) {
            result.Set(value.get<double>());
            return true;
        }
        std::int64_t number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<i32>::min() && number <= std::numeric_limits<i32>::max())
            result.Set(static_cast<i32>(number));
        else
            result.Set(static_cast<double>(number));
        return true;
    }
    case Json::value_t::number_float:
        result.Set(value.get<double>());
        return true;
    case Json::value_t::null:
        result.Set(i32(0));
        return true;
    case Json::value_t::string:
        result.Set(String::FromRange(StringRange(value.get_ref<const std::string&>())));
        return true;
    case Json::value_t::array: {
        if (depth >= MaxDepth) {
            error = "arrays nested deeper than " + std::to_string(MaxDepth);
            return false;
        }
        Array<Variant> elements;
        elements.Reserve(value.size());
        for (const Json& element : value) {
            elements.PushBack(Variant());
            if (!Convert(element, objects, elements.Back(), error, depth + 1))
                return false;
        }
        result.Set(elements);
        return true;
    }
    case Json::value_t::object: {
        auto number = value.find("d");
        double special = 0;
        if (number != value.end() && value.size() == 1 && SpecialNumber(*number, special)) {
            result.Set(special);
            return true;
        }
        auto object = value.find("o");
        if (object != value.end() && value.size() == 1 && object->is_number_integer()) {
            auto found = objects.values.find(object->get<int>());
            if (found == objects.values.end()) {
                error = "an engine object this page no longer holds";
                return false;
            }
            result = found->second;
            return true;
        }
        auto kind = value.find("u");
        error = kind != value.end() && kind->is_string() ? "a value of kind " + kind->get<std::string>()
                                                         : std::string("a value of unknown kind");
        return false;
    }
    default:
        error = "a value of unknown kind";
        return false;
    }
}

bool IsType(MetaData* type, MetaData* wanted)
{
    return type == wanted;
}

Json Number(double number)
{
    if (std::isnan(number))
        return Json{{"d", "NaN"}};
    if (std::isinf(number))
        return Json{{"d", number > 0 ? "Infinity" : "-Infinity"}};
    return Json(number);
}

}

bool ToVariant(const Json& value, const BridgeObjects& objects, Variant& result, std::string& error)
{
    result.Destroy();
    return Convert(value, objects, result, error, 0);
}

Json FromReference(const RefVariant& value, BridgeObjects& objects)
{
    MetaData* type = value.GetType();
    if (!type)
        return Json();
    if (type == GetMetaData<Variant>()) {
        const auto* inner = static_cast<const Variant*>(value.GetData());
        return inner && !inner->Empty() ? FromReference(RefVariant::FromVariant(*inner), objects) : Json();
    }
    if (IsType(type, GetMetaData<bool>()))
        return value.GetData() ? Json(*static_cast<const bool*>(value.GetData())) : Json();
    bool integer = type == GetMetaData<i8>() || type == GetMetaData<i16>() || type == GetMetaData<i32>()
        || type == GetMetaData<i64>() || type == GetMetaData<u8>() || type == GetMetaData<u16>()
        || type == GetMetaData<u32>() || type == GetMetaData<u64>();
    if (integer || type == GetMetaData<float>() || type == GetMetaData<double>()) {
        if (!value.GetData())
            return Json();
        double number = value.ToNumber();
        // A number past the 32-bit integers goes as the double it is, not truncated.
        if (integer && number >= std::numeric_limits<i32>::min() && number <= std::numeric_limits<i32>::max())
            return Json(static_cast<i32>(number));
        return Number(number);
    }
    if (!value.GetData())
        return Json();
    if (type == GetMetaData<String>() || type == GetMetaData<StringRange>()) {
        StringRange text = value.ToStringRange();
        return Json(std::string(text.View()));
    }
    if (type->HasComponent<MetaArray>()) {
        MetaArray* array = type->GetComponent<MetaArray>();
        Json elements = Json::array();
        array->ForEach(
            value.GetData(), [&](const RefVariant& element) { elements.push_back(FromReference(element, objects)); });
        return elements;
    }
    if (type->HasComponent<MetaClass>()) {
        MetaClass* metaClass = type->GetComponent<MetaClass>();
        Json properties = Json::object();
        for (const RawMember& member : metaClass->m_rawMembers) {
            RefVariant field(static_cast<const u8*>(value.GetData()) + member.offset, member.type);
            properties[std::string(member.name.Range().View())] = FromReference(field, objects);
        }
        for (const GetSetMember& member : metaClass->m_getSetMembers) {
            Variant got;
            metaClass->CallGetter(member, value, got);
            properties[std::string(member.name.Range().View())] =
                got.Empty() ? Json() : FromReference(RefVariant::FromVariant(got), objects);
        }
        int id = objects.nextId++;
        objects.values[id] = Variant::FromRefVariant(value);
        return Json{{"o", {{"id", id}, {"p", properties}}}};
    }
    LF_ERROR("Unsupported Variant to V8Value conversion for type %s.", type->Name().CStr());
    return Json();
}

}

}
