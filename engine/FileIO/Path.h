#pragma once
// A path text split into its file name and extension. Both '/' and '\\' separate folders; a
// path without an extension in its last element names a folder and ends with a separator.
#include "Containers/Range.h"
#include "Containers/StringBuilder.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class Path {
public:
    // The player's files live in this folder under the common application-data folder.
    static constexpr const char* PlayerFolder = "Sennacor/Lanternfold/";

    // No text, empty ranges, a folder.
    Path() = default;
    // Copies the text and parses it.
    explicit Path(StringRange text);
    // Copies re-base both ranges onto their own text.
    Path(const Path& other);
    Path& operator=(const Path& other);

    // Finds the file name and the extension; a folder path gains a trailing '\\' when it has
    // no separator at its end. Parsing a parsed path changes nothing.
    void Parse();

    // The file name with its extension; empty for a folder.
    StringRange GetFileName() const;
    // The extension without its dot; empty for a folder.
    StringRange GetExtension() const;
    // The extension with its dot (".trr"); empty for a folder.
    StringRange GetExtensionWithDot() const;

    // Resolves the path against the working directory, folding "." and "..", and parses again.
    void MakeAbsolute();
    // Creates the folder of a file path, or the folder a folder path names, parents first.
    void CreateDirectories() const;

    // The common application-data folder, a '/' and relative; a Path without text when the
    // folder cannot be had.
    static Path AppData(StringRange relative);

    StringRange Text() const { return m_text.Range(); }
    // The reflected property "Data": the text, and a new parsed path from a text.
    void SetText(StringRange text) { *this = Path(text); }
    const char* CStr() const { return m_text.CStr(); }
    bool IsFile() const { return m_isFile; }

private:
    void MakeDirectory();
    void Rebase(const Path& other);
    void CreateDirectory() const;
    // Cuts the text after the separator before its last folder; false when there is none.
    bool RemoveLastFolder();

    StringBuilder m_text;
    // The file name without its extension.
    StringRange m_fileName;
    // The characters after the extension's dot.
    StringRange m_extension;
    bool m_isFile = false;
};

LF_META_DECLARE(Path)

}
