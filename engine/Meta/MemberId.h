#pragma once
// The two-byte address of a member: its position in the table of its kind, and the kind.
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

enum class MemberKind : u8 {
    getset = 0,
    raw = 1,
    func = 2,
    constant = 3,
    staticFunc = 4,
    absent = 5,
};

struct MemberId {
    u8 index = 255;
    MemberKind kind = MemberKind::absent;

    bool IsAbsent() const { return kind == MemberKind::absent; }
    bool operator==(const MemberId&) const = default;

    static constexpr MemberId Absent() { return MemberId{}; }
};

// The kind's name as error texts give it ("getset", "raw", "func", "constant", "staticFunc").
const char* MemberKindName(MemberKind kind);

}
