// fuzz-target-of: engine
// The first-person controller of "Player" in a running engine: its members (bounded as level data
// would give them) and its starting rotation (any turn) come from the input's first bytes, then 300
// frames of held move keys, run, mouse motion, pad sticks and steps of 0 to a tenth of a second
// from the bytes after them. Whatever the input, the velocity and position stay numbers and the
// rotation's rows stay unit length and at right angles.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Name.h"
#include "GameObject/Transform.h"
#include "Gameplay/PlayerController.h"
#include "Input/Input.h"
#include "Math/FiniteVector.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Physics/RigidBody.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"

#include <cmath>
#include <cstdint>

namespace FirstPersonStepsCases {

using namespace Orlavane;

namespace {

GameObject* Setup()
{
    static GameObject* player = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-first-person-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Systems.trr", "resource = { StringArray = [ Gameplay, Input ], }"},
                {"Gameplay.trr", "resource = { Gameplay = { }, }"}, {"Input.trr", "resource = { Input = { }, }"},
                {"MainSpace.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, GameplaySpace = { }, "
                    "InputSpace = { downBindings = [ ( \"W\", \"MoveForwards\" ), ( \"S\", \"MoveBackwards\" ), "
                    "( \"A\", \"MoveLeft\" ), ( \"D\", \"MoveRight\" ), ( \"Shift\", \"Run\" ) ], }, }, }"},
                {"Player.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, Camera = { }, RigidBody = { }, "
                    "PlayerController = { }, }, }"}});
        Engine* engine = new Engine;
        engine->Initialize();
        engine->GetSystemManager()->InitializeAll();
        return engine->GetObjectManager()->Create(
            String::FromLiteral("Player"), Name::FindObject(StringRange("MainSpace")), String::FromLiteral("Player"));
    }();
    return player;
}

// The next byte, or 0 past the end.
uint8_t Next(const uint8_t*& at, const uint8_t* end)
{
    return at < end ? *at++ : 0;
}

// A member from a byte: 0 to 25.5 in tenths.
float Member(const uint8_t*& at, const uint8_t* end)
{
    return static_cast<float>(Next(at, end)) / 10.0f;
}

// A byte as a signed fraction of the window.
float Signed(const uint8_t*& at, const uint8_t* end)
{
    return static_cast<float>(static_cast<int8_t>(Next(at, end))) / 256.0f;
}

bool Orthonormal(const Matrix& m)
{
    constexpr float Tolerance = 1e-3f;
    for (int row = 0; row < 3; ++row) {
        if (!IsFinite(m[row]) || std::fabs(Dot3(m[row], m[row]) - 1.0f) > Tolerance)
            return false;
        for (int other = row + 1; other < 3; ++other)
            if (std::fabs(Dot3(m[row], m[other])) > Tolerance)
                return false;
    }
    return true;
}

}

LF_FUZZ_TARGET(FirstPersonSteps, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    GameObject* player = Setup();
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    PlayerController& controller = *player->Get<PlayerController>();
    controller.m_rotateSpeed = Member(at, end);
    controller.m_movementSpeed = Member(at, end);
    controller.m_movementAcc = Member(at, end) * 10.0f;
    controller.m_runMult = Member(at, end);
    controller.m_controllerCameraSpeed = Member(at, end);
    Quaternion turn(Signed(at, end), Signed(at, end), Signed(at, end), Signed(at, end));
    const float length = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z + turn.w * turn.w);
    turn = length > 0.0f ? Quaternion(turn.x / length, turn.y / length, turn.z / length, turn.w / length)
                         : Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    Transform& transform = *player->Get<Transform>();
    RigidBody& body = *player->Get<RigidBody>();
    transform.SetRotation(Matrix::RotationQuaternion(turn));
    transform.SetPosition(Vector(0.0f, 0.0f, 0.0f, 1.0f));
    body.SetVelocity(Vector());

    Input& input = *GetInput();
    const u32 keys[] = {'W', 'S', 'A', 'D', 16};
    for (u32 frame = 0; frame < 300 && size > 0; ++frame) {
        const uint8_t held = data[(frame * 3) % size];
        for (u32 bit = 0; bit < 5; ++bit) {
            if (held & (1u << bit))
                input.SetKeyDown(keys[bit]);
            else
                input.SetKeyUp(keys[bit]);
        }
        const uint8_t* motion = data + (frame * 3 + 1) % size;
        if (held & 32) {
            WindowEventInfo info;
            info.mouseDX = Signed(motion, end);
            info.mouseDY = Signed(motion, end);
            input.HandleWindowEvent(WindowEvent::mouseMove, info);
        }
        if (held & 64)
            input.HoldPad(Vector(Signed(motion, end) * 2.0f, Signed(motion, end) * 2.0f, 0.0f, 0.0f),
                Vector(Signed(motion, end) * 2.0f, Signed(motion, end) * 2.0f, 0.0f, 0.0f));
        const float dt = static_cast<float>(data[(frame * 3 + 2) % size] % 101) / 1000.0f;
        controller.Update(dt);
        input.Update();
        const bool turned = dt > 0.0f;
        FuzzSetup::Check(IsFinite(body.GetVelocity()));
        FuzzSetup::Check(IsFinite(transform.GetPosition()));
        FuzzSetup::Check(!turned || Orthonormal(transform.GetRotation()));
    }
    input.ReleasePad();
    input.ClearKeys();
    return 0;
}

} // namespace FirstPersonStepsCases
