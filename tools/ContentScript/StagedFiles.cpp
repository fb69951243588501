#include "StagedFiles.h"

#include <fstream>
#include <system_error>
#include <unistd.h>

namespace Content {

namespace {

struct Staged {
    std::filesystem::path temporary;
    std::filesystem::path target;
};

// The temporary files not yet renamed are removed whatever happens.
struct StagedSet {
    ~StagedSet()
    {
        std::error_code ignored;
        for (const Staged& file : files)
            std::filesystem::remove(file.temporary, ignored);
    }
    std::vector<Staged> files;
};

bool Stage(const OutputFile& file, StagedSet& set, std::string& error)
{
    std::error_code code;
    if (file.path.has_parent_path())
        std::filesystem::create_directories(file.path.parent_path(), code);
    if (code) {
        error = "cannot make the folder " + file.path.parent_path().string() + ": " + code.message();
        return false;
    }
    std::filesystem::path temporary = file.path;
    temporary += ".part" + std::to_string(getpid());
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    out.close();
    set.files.push_back({temporary, file.path});
    if (!out) {
        error = "cannot write " + temporary.string();
        return false;
    }
    return true;
}

}

bool WriteAllOrNone(const std::vector<OutputFile>& files, std::string& error)
{
    StagedSet set;
    for (const OutputFile& file : files)
        if (!Stage(file, set, error))
            return false;
    while (!set.files.empty()) {
        const Staged& file = set.files.back();
        std::error_code code;
        std::filesystem::rename(file.temporary, file.target, code);
        if (code) {
            error = "cannot replace " + file.target.string() + ": " + code.message();
            return false;
        }
        set.files.pop_back();
    }
    return true;
}

}
