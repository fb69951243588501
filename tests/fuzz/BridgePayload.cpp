// fuzz-target-of: engine
// A page's bridge call as the engine receives it: refused when too deep, else parsed, and every
// value converted to an engine value or refused with a reason; converted values go back to the
// page form without harm.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "UI/BridgeValues.h"
#include "UI/Browser/JsonDepth.h"

namespace BridgePayloadCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_INITIALIZE(BridgePayload, int*, char***)
{
    FuzzSetup::Once();
    return 0;
}

LF_FUZZ_TARGET(BridgePayload, const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!JsonDepthAtMost(text, BridgeValues::MaxDepth + 2))
        return 0;
    nlohmann::json call = nlohmann::json::parse(text, nullptr, false);
    if (!call.is_object() || !call.contains("a") || !call["a"].is_array())
        return 0;
    BridgeObjects objects;
    objects.values[1].Set(i32(5));
    for (const nlohmann::json& value : call["a"]) {
        Variant converted;
        std::string error;
        if (!BridgeValues::ToVariant(value, objects, converted, error)) {
            Check(!error.empty());
            continue;
        }
        Check(!converted.Empty());
        BridgeObjects back;
        nlohmann::json again = BridgeValues::FromReference(RefVariant::FromVariant(converted), back);
        (void)again.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}

} // namespace BridgePayloadCases
