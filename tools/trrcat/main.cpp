// trrcat: reads a ".trr" file through the reflection system and writes it back as the engine
// writes its data files. Running it on its own output gives the same text again.
//
//   trrcat [--type TypeName] file.trr [-o out.trr]
//
// Without --type the file's root member must hold a typed value (TypeName = { ... }), as
// resource files do; with it the root member is read as a value of that type (system and
// settings files); a root holding a typed value of another type is reported. Problems in the file
// are reported on standard error; the exit code is 1 when the file cannot be read or any problem
// was reported.
#include "Meta/MetaData.h"
#include "Meta/MetaStartup.h"
#include "Serialization/TrrRewrite.h"
#include "Shared/OutputHandler.h"
#include "Shared/OutputManagerImpl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace Orlavane;

namespace {

class StderrHandler : public OutputHandler {
public:
    bool HandleError(StringRange text) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.Size()), text.first);
        ++m_errors;
        return false;
    }
    void Print(StringRange line) override { std::fprintf(stderr, "%.*s", static_cast<int>(line.Size()), line.first); }

    int m_errors = 0;
};

// A folder opens as a stream and fails only when read, which the stream reports by throwing.
bool ReadWholeFile(const char* path, std::string& text)
{
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    } catch (const std::ios_base::failure&) {
        return false;
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: trrcat [--type TypeName] file.trr [-o out.trr]\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    const char* typeName = nullptr;
    const char* inputPath = nullptr;
    const char* outputPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--type") && i + 1 < argc)
            typeName = argv[++i];
        else if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            outputPath = argv[++i];
        else if (!inputPath && argv[i][0] != '-')
            inputPath = argv[i];
        else
            return Usage();
    }
    if (!inputPath)
        return Usage();

    std::string text;
    if (!ReadWholeFile(inputPath, text)) {
        std::fprintf(stderr, "trrcat: cannot read %s: %s\n", inputPath, std::strerror(errno));
        return 1;
    }

    OutputManagerImpl output;
    StderrHandler* handler = new StderrHandler;
    output.AddHandler(handler);
    OutputManager::SetInstance(&output);
    StartMeta();

    MetaData* type = nullptr;
    if (typeName) {
        type = MetaData::FindByName(StringRange(typeName));
        if (!type)
            return 1;
    }

    String result = RewriteTrr(StringRange(text), type, StringRange(inputPath));

    if (outputPath) {
        std::ofstream out(outputPath, std::ios::binary);
        out.write(result.CStr(), result.Size());
        if (!out) {
            std::fprintf(stderr, "trrcat: cannot write %s\n", outputPath);
            return 1;
        }
    } else {
        std::fwrite(result.CStr(), 1, static_cast<std::size_t>(result.Size()), stdout);
    }
    int errors = handler->m_errors;
    OutputManager::SetInstance(nullptr);
    return errors ? 1 : 0;
}
