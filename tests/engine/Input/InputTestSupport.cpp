#include "InputTestSupport.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void RegisterMessageLog(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<MessageLog>);
}

}

LF_META_DEFINE(MessageLog, "MessageLog", RegisterMessageLog)

void MessageLog::Hear(Object* sender, const char* name)
{
    std::string text = name;
    Listen(sender, String::FromCString(name), VariantFunction::BindLambda([this, text](Object*, WindowEventInfo* info) {
        lines.push_back(text + " " + std::to_string(info->key.id));
    }));
}

void MessageLog::HearBare(Object* sender, const char* name)
{
    std::string text = name;
    Listen(sender, String::FromCString(name),
        VariantFunction::BindLambda([this, text](Object*) { lines.push_back(text); }));
}

void MessageLog::HearAnyInput(Object* sender)
{
    Listen(sender, String::FromLiteral("AnyInput"),
        VariantFunction::BindLambda([this](Object*, WindowEvent* event, WindowEventInfo* info) {
            lines.push_back(
                "AnyInput " + std::to_string(static_cast<int>(*event)) + " " + std::to_string(info->key.id));
        }));
}

void MessageLog::HearEngine(Engine* engine)
{
    Listen(engine, String::FromLiteral("XBOXInput"),
        VariantFunction::BindLambda([this](Object*, u32* index, bool* pressed) {
            lines.push_back("XBOXInput " + std::to_string(*index) + " " + std::to_string(*pressed));
        }));
    Listen(engine, String::FromLiteral("RawInput"),
        VariantFunction::BindLambda([this](Object*, u32* message, u32* wParam, u32* lParam) {
            lines.push_back(
                "RawInput " + std::to_string(*message) + " " + std::to_string(*wParam) + " " + std::to_string(*lParam));
        }));
    Listen(engine, String::FromLiteral("QuitGame"),
        VariantFunction::BindLambda([this](Object*) { lines.push_back("QuitGame"); }));
}

}
