// fuzz-target-of: engine
// One archive entry handed to the resource manager: the entry name up to the first line break,
// then its bytes, loaded as a ".trr" or text resource and looked up again by its file name.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Resource/ResourceManager.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace ResourceEntryCases {

using namespace Orlavane;

namespace {

// A root folder holding only "Extensions.ext", made once per process.
const String& Root()
{
    static const String root = [] {
        const std::filesystem::path& folder = FuzzSetup::ScratchFolder("/tmp/lf-fuzz-resources-XXXXXX");
        FuzzSetup::WriteFile(folder / "Extensions.ext", "Extensions = { .trr = TrrResource, .txt = TextResource, }");
        return String::FromCString(folder.c_str());
    }();
    return root;
}

}

LF_FUZZ_TARGET(ResourceEntry, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    const char* text = reinterpret_cast<const char*>(data);
    const void* lineBreak = std::memchr(text, '\n', size);
    if (!lineBreak)
        return 0;
    std::size_t nameSize = static_cast<std::size_t>(static_cast<const char*>(lineBreak) - text);
    FuzzSetup::InputCopy bytes(data + nameSize + 1, size - nameSize - 1);
    String name = String::FromRange(StringRange::FromSize(text, nameSize));

    ResourceManager manager(Root());
    ResourceManager::SetInstance(&manager);
    manager.AddResource(name, bytes.Text());
    for (const ResourceManager::ResourceMap::Cell& cell : manager.GetResources()) {
        manager.GetResource(cell.key.Range());
        GetResourceRef(cell.key.Range());
    }
    return 0;
}

} // namespace ResourceEntryCases
