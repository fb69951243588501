#pragma once
// Reads the chunks of one bank into its record: the header first, then "STMG", "ENVS", "DIDX",
// "DATA", "HIRC" and "STID" in any order; other chunks are skipped by their size. Every body is
// read through a bounded view: a field past the end of its chunk fails the load with
// SE_InvalidFile, one past the end of its item with SE_Fail, and bytes left over in a chunk or an
// item are skipped.
#include "Banks/SeBankFormat.h"

namespace SE
{
class CSeBankFileReader;
class CSeBankManager;
class CSeBankView;
class CSeLoadedBank;

class CSeBankReader
{
public:
    CSeBankReader(CSeBankManager& manager, CSeBankFileReader& reader, CSeLoadedBank& bank);

    // The reader's source is open; the result of the whole load.
    SERESULT ReadBank();

private:
    SERESULT ReadHeader();
    SERESULT ReadChunk(uint32_t tag, uint32_t size);
    SERESULT SkipBody(uint32_t size);

    SERESULT ReadSettings(uint32_t size);
    SERESULT ReadEnvironment(uint32_t size);
    SERESULT ReadMediaIndex(uint32_t size);
    SERESULT ReadData(uint32_t size);
    SERESULT ReadHierarchy(uint32_t size);
    SERESULT ReadBankNames(uint32_t size);

    // Checks the whole body first, then applies it, so that a bad chunk changes nothing.
    SERESULT CheckThenApply(uint32_t size, SERESULT (CSeBankReader::*pass)(CSeBankView, bool));
    // One pass over a body: apply is false for the checking pass.
    SERESULT ApplySettings(CSeBankView view, bool apply);
    SERESULT ApplyEnvironment(CSeBankView view, bool apply);
    SERESULT ApplyBankNames(CSeBankView view, bool apply);

    CSeBankManager& m_manager;
    CSeBankFileReader& m_reader;
    CSeLoadedBank& m_bank;
    bool m_dataRead = false;
};
} // namespace SE
