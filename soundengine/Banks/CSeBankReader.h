#pragma once
// Reads the chunks of one bank into its record: the header first, then "STMG", "ENVS", "DIDX",
// "DATA", "HIRC" and "STID" in any order; other chunks are skipped by their size. Every body is
// read through a bounded view: a field past the end of its chunk fails the load with
// SE_InvalidFile, one past the end of its item with SE_Fail, and bytes left over in a chunk or an
// item are skipped.
#include "Banks/SeBankFormat.h"

namespace SE
{
// What a read takes of a bank: everything for a load; for a preparation the structure with its
// media copied one by one, the structure alone, or the media of a bank prepared without them.
enum SeBankReadContent : uint32_t
{
    SeBankRead_Load = 0,
    SeBankRead_PrepareWithMedia = 1,
    SeBankRead_Structure = 2,
    SeBankRead_AddMedia = 3,
};

class CSeBankFileReader;
class CSeBankManager;
class CSeBankView;
class CSeLoadedBank;

class CSeBankReader
{
public:
    CSeBankReader(CSeBankManager& manager, CSeBankFileReader& reader, CSeLoadedBank& bank,
        SeBankReadContent content = SeBankRead_Load);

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
    // Copies each media of the index into the prepare pool, in file order; on failure the copies
    // this read made are given back.
    SERESULT PrepareData(uint32_t size);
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
    SeBankReadContent m_content;
    bool m_indexRead = false;
    bool m_dataRead = false;
};
} // namespace SE
