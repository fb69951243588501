#pragma once
// The node tree of the text data format: a whole text parsed at once into named parts that point
// into the text (nothing is copied). JSONInput walks it.
//
// Grammar: a file is a list of members "name = value" separated by optional commas. A value is an
// object "{ members }", an array "[ values ]", a one-line value "( ... )" kept whole with its
// parentheses, a quoted text kept with its quotes (no escapes), or a bare token, which ends at
// whitespace, "," or a closing character. Either closing character closes either kind of list.
// "value = value" anywhere makes the first value the entry's name (a typed value).
//
// The tree is flat so that a file of a million small items costs a few dozen bytes each: the nodes
// lie in one array in text order (each node's subtree follows it), parts hold 32-bit offsets into
// the text, and only parts that are lists carry a list record.
#include "Containers/Array.h"
#include "Containers/Range.h"

#include <cstdint>

namespace Orlavane {

class Parser;

class JSONTree {
public:
    static constexpr std::uint32_t NoList = 0xFFFFFFFFu;

    // The name part or the value part of a node: its text, and its list of children if it is an
    // object or an array.
    struct Part {
        std::uint32_t m_start = 0;
        std::uint32_t m_length = 0;
        std::uint32_t m_list = NoList;
    };

    struct Node {
        Part m_name;
        Part m_value;
    };

    // The children of a part, and the walk's place in them (kept here so that a list entered
    // again goes on where it stopped).
    struct List {
        std::uint32_t m_first = 0;
        std::uint32_t m_count = 0;
        // One past the last node of the list's subtrees.
        std::uint32_t m_end = 0;
        // The current child: its position (-1 before the first) and its node.
        std::int32_t m_index = -1;
        std::uint32_t m_at = 0;
    };

    // The children of a part in order.
    class Children {
    public:
        class Iterator {
        public:
            const Node& operator*() const { return m_tree->m_nodes[m_node]; }
            Iterator& operator++()
            {
                m_node = m_tree->After(m_node);
                --m_left;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return m_left != other.m_left; }

        private:
            friend class Children;
            Iterator(const JSONTree* tree, std::uint32_t node, std::uint32_t left)
                : m_tree(tree), m_node(node), m_left(left)
            {
            }
            const JSONTree* m_tree;
            std::uint32_t m_node;
            std::uint32_t m_left;
        };
        Iterator begin() const { return Iterator(m_tree, m_first, m_count); }
        Iterator end() const { return Iterator(m_tree, 0, 0); }

    private:
        friend class JSONTree;
        Children(const JSONTree* tree, std::uint32_t first, std::uint32_t count)
            : m_tree(tree), m_first(first), m_count(count)
        {
        }
        const JSONTree* m_tree;
        std::uint32_t m_first;
        std::uint32_t m_count;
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

    JSONTree() = default;
    JSONTree(const JSONTree&) = delete;
    JSONTree& operator=(const JSONTree&) = delete;

    // Parses text into the tree, reporting faults through the OutputManager with parser positioned
    // at them (so that the error's "line" names their line). The text must outlive the tree.
    void Parse(StringRange text, Parser& parser);

    const Part& Root() const { return m_root; }
    Part& Root() { return m_root; }
    StringRange Text(const Part& part) const { return StringRange::FromSize(m_text + part.m_start, part.m_length); }
    std::size_t Count(const Part& part) const { return part.m_list == NoList ? 0 : m_lists[part.m_list].m_count; }
    Children ChildrenOf(const Part& part) const
    {
        if (part.m_list == NoList)
            return Children(this, 0, 0);
        const List& list = m_lists[part.m_list];
        return Children(this, list.m_first, list.m_count);
    }
    // The child at index of part, which must be below Count(part).
    const Node& Child(const Part& part, std::size_t index) const;

    // Walk state: the list of a part that has children. The walk's indices are the parser's own,
    // always inside the tree, so they are not checked again on every step.
    List& ListOf(const Part& part) { return m_lists.Data()[part.m_list]; }
    Node& NodeAt(std::uint32_t node) { return m_nodes.Data()[node]; }
    // The node that follows node's subtree: its next sibling when it has one.
    std::uint32_t After(std::uint32_t node) const
    {
        const Node& n = m_nodes.Data()[node];
        if (n.m_value.m_list != NoList)
            return m_lists.Data()[n.m_value.m_list].m_end;
        if (n.m_name.m_list != NoList)
            return m_lists.Data()[n.m_name.m_list].m_end;
        return node + 1;
    }
    // The first character of the text: a part's text starts m_start characters after it.
    const char* TextStart() const { return m_text; }

private:
    const char* ParseMembers(std::uint32_t list, bool named, int depth);
    // Reads a value into the name part or the value part of node; a part that is a list already
    // keeps its list and gets the further members.
    void ParseValue(std::uint32_t node, bool intoName, int depth);
    // ParseValue of a list, a one-line value or a quoted text at start, the cursor.
    void ParseCompound(std::uint32_t node, bool intoName, int depth, std::uint32_t list, const char* start);
    void StorePart(std::uint32_t node, bool intoName, const char* first, const char* last, std::uint32_t list);
    // The parser's indices are its own, always inside the arrays: they are not checked again.
    Part& PartOf(std::uint32_t node, bool intoName)
    {
        Node& n = m_nodes.Data()[node];
        return intoName ? n.m_name : n.m_value;
    }
    List& ListOf(std::uint32_t list) { return m_lists.Data()[list]; }
    void SkipWhitespace();
    bool AtEnd() const { return m_cur > m_last; }
    void ReportAt(const char* position, const char* message);
    // Reports and ignores the rest of the text.
    void StopAt(const char* position, const char* message);

    const char* m_text = nullptr;
    Part m_root;
    Array<Node> m_nodes;
    Array<List> m_lists;

    // While parsing.
    Parser* m_parser = nullptr;
    const char* m_cur = nullptr;
    const char* m_last = nullptr;
    bool m_stopped = false;
    int m_reports = 0;
};

}
