#pragma once
// Small reflected records for the serialization tests: plain pairs, a nested record, a record
// without members, and a sample with every kind of member (fields, a property, an array, a map).
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

struct TestPair {
    int a = 0;
    int b = 0;
    bool operator==(const TestPair&) const = default;
};

// A leaf record, like a vector: written whole in named formats.
struct TestPoint {
    float x = 0;
    float y = 0;
    bool operator==(const TestPoint&) const = default;
};

struct TestNested {
    int first = 0;
    TestPair second;
};

struct TestEmpty {};

using TestPairArray = Array<TestPair>;
using TestPairMap = HashMap<String, TestPair>;

struct TestSample {
    int m_count = 0;
    float m_scale = 0;
    String m_name;
    TestPair m_pair;
    TestPoint m_point;
    TestPairArray m_pairs;
    TestPairMap m_map;

    float GetWidth() const { return m_width; }
    void SetWidth(float width)
    {
        m_width = width;
        ++m_widthSets;
    }
    float m_width = 0;
    int m_widthSets = 0;
};

LF_META_DECLARE(TestPair)
// Typed values in members.
struct TestBag {
    Variant m_a;
    Variant m_b;
    Variant m_c;
};

LF_META_DECLARE(TestBag)
LF_META_DECLARE(TestPoint)
LF_META_DECLARE(TestNested)
LF_META_DECLARE(TestEmpty)
LF_META_DECLARE(TestPairArray)
LF_META_DECLARE(TestPairMap)
LF_META_DECLARE(TestSample)

}
