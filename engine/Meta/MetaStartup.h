#pragma once
// The reflection's start-up and teardown, run by the engine around its own life.

namespace Orlavane {

// Registers every record, runs every type's registration once and finalises the components.
// The registry is read-only afterwards. Reports when the component kinds outgrow a record.
void StartMeta();
// Clears every record's components and registration; a later start-up builds them again.
void TearDownMeta();

}
