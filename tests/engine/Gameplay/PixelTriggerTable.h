#pragma once
// A pixel-trigger table for game-play tests, installed as the physics-image host for its life:
// slots taken lowest free first and limited in number as the renderer's are, the object's
// Projected bits set and cleared the same way, a fired bit calling its slot's callback with
// "Player2D" (or with the object the test names), and the physics image the test gives.
#include "PhysicsImage.h"

#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/Projected/Projected.h"
#include "Meta/Variants/Variant.h"

#include <optional>
#include <vector>

namespace TestSupport {

class PixelTriggerTable : public Orlavane::PhysicsImageHost {
public:
    explicit PixelTriggerTable(Orlavane::u32 slots = Orlavane::PhysicsID::TriggerSlots) : m_limit(slots)
    {
        Install(this);
    }
    ~PixelTriggerTable() override
    {
        if (Get() == this)
            Install(nullptr);
    }

    Orlavane::PixelGrid GetPhysicsGrid() override { return image.Grid(); }
    Orlavane::u32 GetPixelTriggerCount() override { return static_cast<Orlavane::u32>(m_slots.size()); }
    void FirePixelTrigger(Orlavane::PhysicsID bit) override
    {
        ++fired;
        Fire(bit, Orlavane::Name::FindObject(Orlavane::StringRange("Player2D")));
    }
    // Calls the callback of bit's slot with object (which may be null).
    void Fire(Orlavane::PhysicsID bit, Orlavane::GameObject* object)
    {
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
            if (bit.m_bits == (Orlavane::PhysicsID::FirstTrigger << slot) && m_slots[slot]) {
                Orlavane::VariantFunction callback = *m_slots[slot];
                Orlavane::Variant result;
                if (object)
                    callback.Call1(result, Orlavane::RefVariant::Of(*object));
                else
                    callback.Call1(result, Orlavane::RefVariant());
            }
        }
    }
    bool RegisterPixelTrigger(Orlavane::GameObject* object, const Orlavane::VariantFunction& callback) override
    {
        if (!object || !object->Has<Orlavane::Projected>())
            return false;
        std::size_t slot = 0;
        while (slot < m_slots.size() && m_slots[slot])
            ++slot;
        if (slot >= m_limit)
            return false;
        if (slot == m_slots.size())
            m_slots.emplace_back();
        m_slots[slot] = callback;
        object->Get<Orlavane::Projected>()->m_id =
            Orlavane::PhysicsID(static_cast<Orlavane::u16>(Orlavane::PhysicsID::FirstTrigger << slot));
        return true;
    }
    void UnregisterPixelTrigger(Orlavane::GameObject* object) override
    {
        ++unregistered;
        Orlavane::PhysicsID& id = object->Get<Orlavane::Projected>()->m_id;
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
            if (id.m_bits == (Orlavane::PhysicsID::FirstTrigger << slot))
                m_slots[slot].reset();
        id = Orlavane::PhysicsID();
    }

    PhysicsImage image;
    int unregistered = 0;
    // The bits the 2D controller fired.
    int fired = 0;

private:
    std::size_t m_limit;
    std::vector<std::optional<Orlavane::VariantFunction>> m_slots;
};

}
