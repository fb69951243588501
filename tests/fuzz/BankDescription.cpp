// fuzz-target-of: bankbuilder
// The bank description reader over fuzzed text, and the compiler over what it accepts: nothing
// crashes or hangs, a refusal names a line of the text and says why, and an accepted plan compiles
// into a bank. A line "%%" splits the input: the text before it is read first and lends its names
// (buses, parameters, game syncs ...) to the text after it, as the initialisation bank's
// description lends them to the game's.
#include "FuzzTarget.h"

#include "BankCompiler.h"
#include "BankScript.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace BankDescriptionCases {

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

size_t LineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Reads a description; a refusal must point into it and say something.
bool Read(const std::string& text, const Content::KnownNames& known, Content::BankPlan& plan)
{
    Content::ScriptError error;
    if (Content::ReadBankPlan(text, known, plan, error))
        return true;
    Check(!error.message.empty());
    Check(error.line <= LineCount(text));
    return false;
}

}

LF_FUZZ_TARGET(BankDescription, const uint8_t* data, size_t size)
{
    // Descriptions are a few hundred lines; longer inputs only slow the search.
    if (size > 16384)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    Content::KnownNames known;
    const size_t split = text.find("\n%%\n");
    if (split != std::string::npos) {
        Content::BankPlan lender;
        if (Read(text.substr(0, split), {}, lender))
            Content::AddKnownNames(lender, known);
        text = text.substr(split + 4);
    }
    Content::BankPlan plan;
    if (!Read(text, known, plan))
        return 0;
    Check(!plan.name.empty());
    // Each media stands in as a short silence of the kind planned, as the media maker would hand it.
    std::vector<Content::MadeMedia> media;
    for (const Content::PlannedMedia& planned : plan.media) {
        Content::MadeMedia made;
        made.name = planned.name;
        made.streamed = planned.kind == Content::MediaKind::Stream;
        made.bytes.assign(64, 0);
        made.lengthMs = 10.0;
        media.push_back(std::move(made));
    }
    const std::vector<Content::CompiledFile> files = Content::CompileBank(plan, media);
    Check(!files.empty());
    for (const Content::CompiledFile& file : files)
        Check(!file.name.empty() && !file.bytes.empty());
    return 0;
}

}
