// BankBuilder: compiles a bank description into "<Bank>.bnk" and its streamed "<id>.wem" files
// under a folder. A malformed description or a media that cannot be made is reported with its
// line; nothing is written then and the exit code is 1.
//   BankBuilder <description.bank> <output folder> [--refer <description.bank>]...
// A referred description lends its buses' names (the sounds of a game bank play on the buses of
// the initialisation bank).
#include "BankCompiler.h"
#include "StagedFiles.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: BankBuilder <description.bank> <output folder> [--refer <description.bank>]...\n");
        return 2;
    }
    Content::KnownNames known;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--refer") != 0) {
            std::fprintf(stderr, "BankBuilder: unknown option %s\n", argv[i]);
            return 2;
        }
        std::string text;
        Content::BankPlan referred;
        Content::ScriptError error;
        if (!Content::ReadWholeFile(argv[i + 1], text)) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i + 1]);
            return 1;
        }
        if (!Content::ReadBankPlan(text, {}, referred, error)) {
            std::fprintf(stderr, "%s\n", error.Describe(argv[i + 1]).c_str());
            return 1;
        }
        Content::AddKnownNames(referred, known);
    }

    const std::string file = argv[1];
    const std::filesystem::path out = argv[2];
    std::string text;
    if (!Content::ReadWholeFile(file, text)) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return 1;
    }
    Content::BankPlan plan;
    Content::ScriptError error;
    if (!Content::ReadBankPlan(text, known, plan, error)) {
        std::fprintf(stderr, "%s\n", error.Describe(file).c_str());
        return 1;
    }

    std::error_code ignored;
    const std::filesystem::path work =
        std::filesystem::temp_directory_path(ignored) / ("BankBuilder-" + plan.name + "-" + std::to_string(getpid()));
    Content::MediaMaker maker(work);
    std::vector<Content::MadeMedia> media;
    for (const Content::PlannedMedia& planned : plan.media) {
        Content::MadeMedia made;
        std::string failure;
        if (!maker.Make(planned, made, failure)) {
            std::filesystem::remove_all(work, ignored);
            std::fprintf(stderr, "%s\n", Content::ScriptError{planned.line, failure}.Describe(file).c_str());
            return 1;
        }
        media.push_back(std::move(made));
    }
    std::filesystem::remove_all(work, ignored);

    std::vector<Content::OutputFile> outputs;
    for (Content::CompiledFile& compiled : Content::CompileBank(plan, media))
        outputs.push_back({out / compiled.name, std::move(compiled.bytes)});
    std::string failure;
    if (!Content::WriteAllOrNone(outputs, failure)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), failure.c_str());
        return 1;
    }
    return 0;
}
