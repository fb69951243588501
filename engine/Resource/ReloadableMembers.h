#pragma once
// Copying the values a type registers with the reload flag from one object to another: the fields
// with conversion, then the properties through the getter of one and the setter of the other.
// Values without the flag keep what the destination holds.
namespace Orlavane {

class MetaData;

void CopyReloadableMembers(MetaData* type, void* from, void* to);

}
