#pragma once
// Reads the engine's text data format. The whole text is parsed at once into a tree of named
// parts that point into the caller's text (JSONTree); the reflection walk then moves through the
// tree by member names and "!next", and each leaf value reads its own text form from its part.
#include "Containers/Array.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/Serializer.h"
#include "Serialization/JSONTree.h"
#include "Shared/Parser.h"

namespace Orlavane {

class OutputManager;

class JSONInput : public Serializer {
public:
    using Part = JSONTree::Part;
    using Node = JSONTree::Node;

    // The text must outlive the reader: the tree points into it. origin names the text in reports
    // (a data file's path); while the reader lives, every error adds the origin and the line and
    // column at which the reader stopped.
    explicit JSONInput(StringRange text, StringRange origin = StringRange());
    ~JSONInput();
    JSONInput(const JSONInput&) = delete;
    JSONInput& operator=(const JSONInput&) = delete;

    bool BeginMember(StringRange name) override;
    bool SerializeName(const RefVariant& value) override;
    bool SerializeValue(StringRange name, const RefVariant& value) override;
    void EndMember() override;

    const JSONTree& Tree() const { return m_tree; }

    // Enters the root member named expected, as BeginMember does. A text whose root holds no such
    // member is reported once, naming the origin, the root name found and the one expected, and
    // nothing is entered: its reader keeps what it held. An empty text was reported on parsing.
    bool EnterRoot(StringRange expected);

private:
    // Reports a fault of the walk at the current part.
    void ReportAtCurrent(const char* message);
    void Enter(Part& part);
    Node* NextChild();
    // The child of the current part named name (size characters), or null; index is its position (the count when
    // there is none) and node its node.
    Node* FindChild(const char* name, std::size_t size, int& index, std::uint32_t& node);
    void ReadValue(const Part& part, const RefVariant& value);
    void ReportRootItems();
    static String PositionAction(void* input);

    Parser m_parser;
    JSONTree m_tree;
    Part* m_current;
    // The parts entered before the current one, outermost first.
    Array<Part*> m_path;
    String m_origin;
    OutputManager* m_actionOwner = nullptr;
};

}
