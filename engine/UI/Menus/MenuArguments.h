#pragma once
// The arguments of a page's message as a menu handler receives them (slot 2 on, up to a null):
// each read checks the kind the page sent, so that a wrong or missing argument is reported by
// the handler and changes nothing. Menu handlers are bound to their menu object, which slot 0
// holds.
#include "Containers/String.h"
#include "Meta/Variants/VariantFunction.h"

#include <cstddef>

namespace Orlavane {

class GameObject;
class RefVariant;

namespace MenuArguments {

// menu listens to itself for message with handler, which finds menu through Menu.
void Bind(GameObject* menu, const char* message, VariantFunctionPtr handler);
// The menu object the handler was bound to.
GameObject* Menu(RefVariant** args);

// How many arguments the message carries.
std::size_t Count(RefVariant** args);
// Whether the message carries exactly count arguments. A short one is reported as the message
// binding reports it ("Function argument mismatch. Expected 2 arguments. (1 + message name)" for
// a count of 1), a long one for message; the handler then goes on without using them.
bool Expect(RefVariant** args, std::size_t count, const char* message);

// Each false, and the output untouched, when the argument is of another kind. A number is any
// integer or floating-point value, finite or not.
bool Number(const RefVariant* argument, double& value);
bool Bool(const RefVariant* argument, bool& value);
bool Text(const RefVariant* argument, String& value);

}

}
