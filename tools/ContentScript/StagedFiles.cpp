#include "StagedFiles.h"

#include <fstream>
#include <system_error>
#include <unistd.h>

namespace Content {

StagedFiles::~StagedFiles()
{
    std::error_code ignored;
    for (const Staged& file : m_staged)
        std::filesystem::remove(file.temporary, ignored);
}

bool StagedFiles::Stage(const std::filesystem::path& target, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::error_code code;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), code);
    if (code) {
        error = "cannot make the folder " + target.parent_path().string() + ": " + code.message();
        return false;
    }
    std::filesystem::path temporary = target;
    temporary += ".part" + std::to_string(getpid());
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    m_staged.push_back({temporary, target});
    if (!out) {
        error = "cannot write " + temporary.string();
        return false;
    }
    return true;
}

bool StagedFiles::Commit(std::string& error)
{
    for (const Staged& file : m_staged) {
        std::error_code code;
        std::filesystem::rename(file.temporary, file.target, code);
        if (code) {
            error = "cannot replace " + file.target.string() + ": " + code.message();
            return false;
        }
    }
    m_staged.clear();
    return true;
}

}
