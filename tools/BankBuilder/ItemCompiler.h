#pragma once
// Writes the items of a plan into a bank description, each kind by its own Add; the media made
// for the plan give the sources their kind and the clips their length.
#include "BankPlan.h"
#include "MediaMaker.h"

#include <string>
#include <vector>

namespace Content {

class ItemCompiler {
public:
    ItemCompiler(const BankPlan& plan, const std::vector<MadeMedia>& media, SE::Tools::BankDescription& bank)
        : m_plan(plan), m_media(media), m_bank(bank)
    {
    }

    void Add(const PlannedItem& item);
    void Add(const PlannedEvent& event);
    void Add(const PlannedDialogue& dialogue);

private:
    void Add(const PlannedBus& bus);
    void Add(const PlannedSound& sound);
    void Add(const PlannedSegment& segment);
    void Add(const PlannedPlaylist& playlist);
    void Add(const PlannedMusicSwitch& musicSwitch);
    void Add(const PlannedRandomSequence& container);
    void Add(const PlannedSwitch& container);
    void Add(const PlannedBlend& blend);
    void Add(const PlannedMixer& mixer);
    void Add(const PlannedAttenuation& attenuation);
    void Add(const PlannedEffect& effect);
    void Add(const PlannedMotionNode& motion);

    void AddTrack(const PlannedTrack& planned);
    void AddStateSets(const std::vector<PlannedStateSet>& sets);
    SE::Tools::BankSourceRecord Source(const std::string& media) const;
    const MadeMedia& Made(const std::string& media) const;

    const BankPlan& m_plan;
    const std::vector<MadeMedia>& m_media;
    SE::Tools::BankDescription& m_bank;
};

}
