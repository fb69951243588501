#pragma once
// Hands each hierarchy item to the loader of its type. Item types whose classes do not exist yet
// have a loader that skips the body; types without a loader go to the hierarchy-item hook when one
// is installed (it gets the SeBankItemHeader and reads the body itself through the bank manager's
// reader), else they are skipped too.
#include "Banks/SeBankFormat.h"

namespace SE
{
class CSeBankFileReader;
class CSeLoadedBank;

class CSeBankItemLoader
{
public:
    // The item's body is next in the reader; consumes exactly header.size bytes unless it fails.
    static SERESULT Load(const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank);

private:
    static SERESULT LoadState(const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank);
    static SERESULT LoadEvent(const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank);
    static SERESULT SkipItem(const SeBankItemHeader& header, CSeBankFileReader& reader);
};
} // namespace SE
