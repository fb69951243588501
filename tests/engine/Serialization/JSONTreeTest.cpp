#include "Serialization/JSONTree.h"
#include "Shared/Parser.h"

#include "ErrorCapture.h"
#include "../Shared/RecordingVariables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Orlavane;

namespace {

// The tree as text: name=value for leaves, name={children} for lists; names are left out inside
// arrays when empty.
std::string Dump(const JSONTree& tree, const JSONTree::Part& part)
{
    std::string out;
    for (const JSONTree::Node& node : tree.ChildrenOf(part)) {
        if (!out.empty())
            out += ',';
        std::string name(tree.Text(node.m_name).View());
        if (!name.empty())
            out += name + "=";
        if (tree.Count(node.m_value) == 0)
            out += std::string(tree.Text(node.m_value).View());
        else
            out += "{" + Dump(tree, node.m_value) + "}";
    }
    return out;
}

struct Parsed {
    explicit Parsed(StringRange text) : parser(text) { tree.Parse(text, parser); }
    std::string Dump() const { return ::Dump(tree, tree.Root()); }
    std::size_t RootCount() const { return tree.Count(tree.Root()); }
    Parser parser;
    JSONTree tree;
};

struct TreeCase {
    const char* text;
    const char* tree;
    const char* report; // empty when the text reads without a report
};

}

TEST(JSONTree, Grammar)
{
    const TreeCase cases[] = {
        {"r = { a = 1, b = \"x y\", c = ( 1, ( 2, 3 ) ), d = [ 1, 2, ], }, ",
            "r={a=1,b=\"x y\",c=( 1, ( 2, 3 ) ),d={1,2}}", ""},
        // Commas are optional; whitespace is any non-printable character.
        {"r = {\ta = 1\n\tb = 2\r\n}", "r={a=1,b=2}", ""},
        // A closing character right after a bare value closes its list.
        {"x = { a = 1}", "x={a=1}", ""},
        {"x = [ 1, 2]", "x={1,2}", ""},
        {"x = { a = [ 1 ]}", "x={a={1}}", ""},
        // Either closing character closes either kind of list.
        {"x = [ 1, 2 }", "x={1,2}", ""},
        // Typed values: the value before a second "=" becomes the name.
        {"x = T = { a = 1 }", "T={a=1}", ""},
        {"x = [ T = { a = 1 }, U = 2 ]", "x={T={a=1},U=2}", ""},
        // A list read as a name drops its members; a list before a further list keeps its
        // members and gets the further ones. What follows is still found.
        {"r = { { a = 1 } = 5 = 6, b = 2 }", "r={5=6,b=2}", ""},
        {"r = { { a = 1 } = { b = 2 } = 6, c = 3 }", "r={ b = 2 ={b=2},c=3}", ""},
        {"r = { x = { a = 1 } = { b = 2 }, c = [ 3 ] }", "r={ a = 1 ={a=1,b=2},c={3}}", ""},
        // Quotes have no escapes; each kind may hold the other.
        {"m = 'it''s'", "m='it','s'=", "Could not find equals sign!"},
        {"m = \"it's\"", "m=\"it's\"", ""},
        {"m = '\"a\"'", "m='\"a\"'", ""},
        // Parentheses nest; quotes inside them are not special.
        {"v = ( ( 1 ), ( 2, ( 3 ) ) )", "v=( ( 1 ), ( 2, ( 3 ) ) )", ""},
        {"v = ( \")\" )", "v=( \"),\" )=", "Could not find closing quotation!"},
        // A stray closing character at the root ends the file, and what it ignores is reported.
        {"a = 1 } b = 2", "a=1", "Text was found after the root item and is ignored: } b = 2"},
        {"a = { b = 1 } }}", "a={b=1}", "Text was found after the root item and is ignored: }}"},
        {"a 1", "a=1", "Could not find equals sign!"},
        {"a = (1, 2", "a=(1, 2", "Could not find closing parenthesis!"},
        {"a = \"abc", "a=\"abc", "Could not find closing quotation!"},
        {"a = { b = 1", "a={b=1}", "Expected closing brace before end of file!"},
        {"", "", ""},
        {"a = 1, b = 2", "a=1,b=2", ""},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.text);
        TestSupport::ErrorCapture errors;
        std::string text = c.text;
        Parsed parsed{StringRange(text)};
        EXPECT_EQ(parsed.Dump(), c.tree);
        if (*c.report)
            EXPECT_TRUE(errors.Contains(c.report)) << (errors.Count() ? errors.Errors()[0] : "no report");
        else
            EXPECT_EQ(errors.Count(), 0u) << errors.Errors()[0];
    }
}

TEST(JSONTree, EveryNonPrintableCharacterSeparatesTokensInRunsOfAnyLength)
{
    // Runs of each kind of whitespace, alone and among blanks, of lengths around a machine word,
    // before and after every kind of token: each is skipped whole and nothing more.
    const char kinds[] = {' ', '\t', '\n', '\r', '\0', '\x1f', '\x7f', '\x80', '\xff'};
    for (char kind : kinds) {
        for (std::size_t length = 1; length <= 19; ++length) {
            std::string run(length, kind);
            // A mixed run as well: the kind among blanks, at a different place each length.
            std::string mixed(length, ' ');
            mixed[length / 2] = kind;
            for (const std::string& gap : {run, mixed}) {
                SCOPED_TRACE(::testing::Message()
                    << "kind " << static_cast<int>(static_cast<unsigned char>(kind)) << ", length " << length);
                TestSupport::ErrorCapture errors;
                std::string text = gap + "r" + gap + "=" + gap + "{" + gap + "a" + gap + "=" + gap + "1" + gap + "b"
                    + gap + "=" + gap + "!~" + gap + "}" + gap;
                Parsed parsed{StringRange(text)};
                EXPECT_EQ(parsed.Dump(), "r={a=1,b=!~}");
                EXPECT_EQ(errors.Count(), 0u);
            }
        }
    }
}

TEST(JSONTree, EveryByteAfterARunOfBlanksIsTestedAlone)
{
    // Blanks are skipped a word at a time: each byte value, at each place within a word after the
    // run, must end the run exactly when it is printable. A character that starts another kind of
    // value is left out; the rest start or join a bare token.
    const std::string structural = "{[(\"',}]=";
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        if (structural.find(byte) != std::string::npos)
            continue;
        const bool printable = value > 32 && value < 127;
        for (std::size_t length = 1; length <= 17; ++length) {
            SCOPED_TRACE(::testing::Message() << "byte " << value << ", run " << length);
            const std::string run(length, ' ');
            TestSupport::ErrorCapture errors;
            std::string text = "a" + run + "=" + run + byte + "z" + run;
            Parsed parsed{StringRange(text)};
            EXPECT_EQ(parsed.Dump(), printable ? std::string("a=") + byte + "z" : std::string("a=z"));
            EXPECT_EQ(errors.Count(), 0u);
        }
    }
}

TEST(JSONTree, ReportsNameTheLineOfTheFault)
{
    TestSupport::ErrorCapture errors;
    errors.Manager().SetVariables(new RecordingVariables);
    std::string text = "r = {\n  a = 1,\n  b (2)\n}";
    Parsed parsed{StringRange(text)};
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.Contains("Could not find equals sign!"));
    EXPECT_EQ(static_cast<const RecordingVariables*>(errors.Manager().Variables())->values.at("line"), 3);
}

TEST(JSONTree, DeepNestingIsCutOffWithoutExhaustingTheStack)
{
    TestSupport::ErrorCapture errors;
    std::string text = "a = ";
    for (int i = 0; i < 100000; ++i)
        text += i % 2 ? "[" : "{ b = ";
    Parsed parsed{StringRange(text)};
    EXPECT_EQ(errors.Count("Nesting is too deep"), 1u);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(parsed.RootCount(), 1u);
}

TEST(JSONTree, TextWithoutTrailingNulIsNeverReadPastItsEnd)
{
    // Each case ends exactly at the end of a heap block: the sanitizer build catches a read past it.
    const char* cases[] = {
        "a", "a =", "a = \"", "a = '", "a = (", "a = {", "a = [", "a = x", "a = T =", "a = 1         \t\n      "};
    for (const char* c : cases) {
        TestSupport::ErrorCapture errors;
        std::size_t size = std::char_traits<char>::length(c);
        std::unique_ptr<char[]> block(new char[size]);
        std::memcpy(block.get(), c, size);
        Parsed parsed{StringRange::FromSize(block.get(), size)};
        EXPECT_EQ(parsed.RootCount(), 1u) << c;
    }
}
