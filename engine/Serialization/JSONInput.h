#pragma once
// Reads the engine's text data format. The whole text is parsed at once into a tree of named
// parts that point into the caller's text (JSONTree); the reflection walk then moves through the
// tree by member names and "!next", and each leaf value reads its own text form from its part.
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

    const Part& Root() const { return m_root; }
    const Part& Current() const { return *m_current; }

private:
    // Reports a fault of the walk at the current part.
    void ReportAtCurrent(const char* message);
    void Enter(Part& part);
    Node* NextChild();
    Node* FindChild(StringRange name, int& index);
    void ReadValue(const Part& part, const RefVariant& value);
    void ReportRootItems();
    static String PositionAction(void* input);

    Parser m_parser;
    Part m_root;
    Part* m_current;
    String m_origin;
    OutputManager* m_actionOwner = nullptr;
};

}
