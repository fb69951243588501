#include "Platform/Input/GamePad.h"

#include "GamePadTestSupport.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

TEST(GamePadTest, AxesBecomeThumbsAndTriggersOfThePadState)
{
    struct Case {
        GamePadAxes axes;
        i16 thumbLX, thumbLY, thumbRX, thumbRY;
        u8 leftTrigger, rightTrigger;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
        // Horizontal axes pass; vertical ones turn so that up is positive.
        {{32767, 32767, -32768, -32768, 0, 0}, 32767, -32767, -32768, 32767, 0, 0},
        {{-32768, -32768, 32767, 32767, 0, 0}, -32768, 32767, 32767, -32767, 0, 0},
        {{7849, -7850, -7849, 7850, 0, 0}, 7849, 7850, -7849, -7850, 0, 0},
        // Triggers from 0..32767 to 0..255.
        {{0, 0, 0, 0, 32767, 16384}, 0, 0, 0, 0, 255, 128},
        {{0, 0, 0, 0, 127, 128}, 0, 0, 0, 0, 0, 1},
        {{0, 0, 0, 0, -1, -32768}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GamePadState state = GamePadStateOf(0xF3FF, c.axes);
        EXPECT_EQ(state.buttons, 0xF3FF);
        EXPECT_EQ(state.thumbLX, c.thumbLX);
        EXPECT_EQ(state.thumbLY, c.thumbLY);
        EXPECT_EQ(state.thumbRX, c.thumbRX);
        EXPECT_EQ(state.thumbRY, c.thumbRY);
        EXPECT_EQ(state.leftTrigger, c.leftTrigger);
        EXPECT_EQ(state.rightTrigger, c.rightTrigger);
    }
}

TEST(GamePadTest, ControllerButtonsAndSticksReachThePadState)
{
    GamePadTestSupport::VirtualPad pad;
    if (!pad.Attached())
        GTEST_SKIP() << pad.Why();
    GamePadState state;
    ASSERT_TRUE(ReadGamePad(0, state));
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.thumbLX, 0);
    EXPECT_EQ(state.leftTrigger, 0);

    struct Case {
        SDL_GameControllerButton button;
        u16 mask;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
        {SDL_CONTROLLER_BUTTON_START, 0x0010},
        {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
        {SDL_CONTROLLER_BUTTON_A, 0x1000},
        {SDL_CONTROLLER_BUTTON_B, 0x2000},
        {SDL_CONTROLLER_BUTTON_X, 0x4000},
        {SDL_CONTROLLER_BUTTON_Y, 0x8000},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},
    };
    for (const Case& c : cases) {
        pad.SetButton(c.button, true);
        ASSERT_TRUE(ReadGamePad(0, state));
        EXPECT_EQ(state.buttons, c.mask) << SDL_GameControllerGetStringForButton(c.button);
        pad.SetButton(c.button, false);
    }

    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 20000);
    pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 7850);
    pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    ASSERT_TRUE(ReadGamePad(0, state));
    EXPECT_EQ(state.buttons, 0x1004);
    EXPECT_EQ(state.thumbLX, -32768);
    EXPECT_EQ(state.thumbLY, -20000);
    EXPECT_EQ(state.thumbRX, 7850);
    EXPECT_EQ(state.thumbRY, 32767);
    EXPECT_EQ(state.leftTrigger, 0);
    EXPECT_EQ(state.rightTrigger, 255);

    // Only user 0 has a pad.
    GamePadState other;
    other.buttons = 7;
    EXPECT_FALSE(ReadGamePad(1, other));
    EXPECT_EQ(other.buttons, 7);
}

TEST(GamePadTest, ARemovedPadNoLongerAnswersAndAnAttachedOneAnswersAgain)
{
    GamePadTestSupport::VirtualPad pad;
    if (!pad.Attached())
        GTEST_SKIP() << pad.Why();
    GamePadState state;
    ASSERT_TRUE(ReadGamePad(0, state));
    pad.Detach();
    EXPECT_FALSE(ReadGamePad(0, state));
    EXPECT_FALSE(ReadGamePad(0, state));

    GamePadTestSupport::VirtualPad again;
    ASSERT_TRUE(again.Attached());
    again.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_TRUE(ReadGamePad(0, state));
    EXPECT_EQ(state.buttons, GamePadButton::B);
}

}
