#pragma once
// Turns a read bank description and its made media into the bank's bytes and its streamed files.
#include "BankScript.h"
#include "MediaMaker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Content {

struct CompiledFile {
    std::string name; // "<Bank>.bnk" or "<media id>.wem"
    std::vector<uint8_t> bytes;
};

std::vector<CompiledFile> CompileBank(const BankPlan& plan, const std::vector<MadeMedia>& media);

}
