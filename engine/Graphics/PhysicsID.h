#pragma once
// The mask of one pixel of the physics image: what a projected object writes into the 16-bit
// render target and the 2D controller reads back. The low bits are game-play's own; the ten bits
// from 64 upward belong to the pixel triggers.
#include "Containers/Array.h"
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

struct PhysicsID {
    static constexpr u16 Solid = 1;
    static constexpr u16 Deadly = 2;
    static constexpr u16 Moving = 4;
    // Pixel-trigger slot i owns the bit FirstTrigger << i, for slots 0 to TriggerSlots - 1.
    static constexpr u16 FirstTrigger = 64;
    static constexpr u32 TriggerSlots = 10;

    u16 m_bits = 0;

    constexpr PhysicsID() = default;
    constexpr PhysicsID(u16 bits) : m_bits(bits) {}

    // A mask selects the pixels that share at least one bit with it.
    constexpr bool Shares(PhysicsID mask) const { return (m_bits & mask.m_bits) != 0; }
    friend constexpr bool operator==(PhysicsID, PhysicsID) = default;
};
static_assert(sizeof(PhysicsID) == 2, "the renderer reads the image back as 16-bit pixels");

LF_META_DECLARE(PhysicsID)
LF_META_DECLARE(Array<PhysicsID>)
LF_META_DECLARE(Array<u16>)

}
