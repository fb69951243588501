#pragma once
// Values crossing the bridge between a page's script and the engine, in the bridge's JSON form:
// true/false, strings, arrays and null as themselves; a number as an integer when it is an
// integral 32-bit value, else as a double; {"d": "NaN"|"Infinity"|"-Infinity"} for the numbers
// JSON lacks; {"o": id} for an engine object the page was given (and {"o": {"id", "p"}} on the
// way to the page, its properties read-only); {"u": kind} for what the engine does not take.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Meta/Variants/Variant.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace Orlavane {

LF_META_DECLARE(Array<Variant>)

// Engine values a page holds as objects, by id; one table per script context.
struct BridgeObjects {
    std::map<int, Variant> values;
    int nextId = 1;
};

namespace BridgeValues {

// Deepest array nesting a page value may have.
constexpr int MaxDepth = 32;

// A page value to an engine value: int, double, bool, String, Array<Variant>, or a copy of an
// engine object. False, with the reason, for what the engine does not take (undefined, plain
// objects, functions, unknown objects, nesting deeper than MaxDepth).
bool ToVariant(const nlohmann::json& value, const BridgeObjects& objects, Variant& result, std::string& error);
// An engine value to a page value; reflected classes are kept in objects and sent as their
// properties. An unsupported type reports and gives null.
nlohmann::json FromReference(const RefVariant& value, BridgeObjects& objects);

}

}
