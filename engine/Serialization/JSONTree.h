#pragma once
// The node tree of the text data format: a whole text parsed at once into named parts that point
// into the text (nothing is copied). JSONInput walks it.
//
// Grammar: a file is a list of members "name = value" separated by optional commas. A value is an
// object "{ members }", an array "[ values ]", a one-line value "( ... )" kept whole with its
// parentheses, a quoted text kept with its quotes (no escapes), or a bare token, which ends at
// whitespace, "," or a closing character. Either closing character closes either kind of list.
// "value = value" anywhere makes the first value the entry's name (a typed value).
#include "Containers/Array.h"
#include "Containers/Range.h"

namespace Orlavane {

class Parser;

class JSONTree {
public:
    struct Node;

    // The name part or the value part of a node.
    struct Part {
        Part() = default;
        ~Part();
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

        // Frees the children.
        void Clear();

        // The members of an object or the elements of an array.
        Array<Node*> m_children;
        // The part's text in the source.
        StringRange m_text;
        // Walk state: -1 before the first child, and the part that was current when this one
        // was entered.
        int m_index = -1;
        Part* m_parent = nullptr;
    };

    struct Node {
        Part m_name;
        Part m_value;
    };

    // Deeper nesting in an untrusted file is reported and the rest of the text ignored, so that
    // reading a hostile file cannot exhaust the stack.
    static constexpr int MaxDepth = 100;
    // A data file holds one root item; past this many the rest of the text is not read, so that a
    // hostile file cannot make the tree (and its report) grow without bound.
    static constexpr int MaxRootItems = 1000;
    // Past this many faults reported in one text the rest of it is ignored: a damaged file gives a
    // few reports, not one for each of its million entries.
    static constexpr int MaxReports = 20;

    // Parses text into root, reporting faults through the OutputManager with parser positioned
    // at them (so that the error's "line" names their line). The text must outlive the tree.
    static void Parse(StringRange text, Part& root, Parser& parser);

private:
    JSONTree(StringRange text, Parser& parser);
    const char* ParseMembers(Part& list, bool named, int depth);
    void ParseValue(Part& part, int depth);
    void SkipWhitespace();
    bool AtEnd() const { return m_cur > m_last; }
    void ReportAt(const char* position, const char* message);
    // Reports and ignores the rest of the text.
    void StopAt(const char* position, const char* message);

    Parser& m_parser;
    const char* m_cur;
    const char* m_last;
    bool m_stopped = false;
    int m_reports = 0;
};

}
