#pragma once
// The base of everything the resource manager loads from a file or from an archive entry. The
// manager sets the name and the type before the first load; the name is where Reload reads again.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class Resource {
public:
    // Both texts "Null" until the manager names the resource.
    Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource() = default;

    // Reads the resource from the file at path; the base reads nothing.
    virtual void Load(const String& path);
    // Reads the resource from bytes already in memory (last included); path names where they
    // came from. The base reads nothing.
    virtual void LoadFromMemory(const String& path, StringRange bytes);
    // Releases what the load produced.
    virtual void Unload();
    // Loads again from the name.
    virtual void Reload();

    bool IsTrr() const { return m_isTrr; }
    const String& GetName() const { return m_name; }
    const String& GetType() const { return m_type; }
    void SetName(const String& name) { m_name = name; }
    void SetType(const String& type) { m_type = type; }

protected:
    // Set only by TrrResource, so the manager can tell ".trr" objects from other kinds.
    bool m_isTrr = false;

private:
    // The full path for a file from a folder, the entry name for an archive entry.
    String m_name;
    // The registered type name the loader map gave.
    String m_type;
};

LF_META_DECLARE(Resource)

}
