// SPDX-License-Identifier: MIT
// Tests of how the window's events are read: which request each one makes
// of the display, and that they are answered in the order they came.
#include "platform/sdl/events.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

namespace {

// One letter a request, in the order the handlers were called.
std::string heard;

void leave() {
    heard += 'L';
}
void switchMode() {
    heard += 'S';
}
void pause() {
    heard += 'P';
}
void mute() {
    heard += 'M';
}
void back() {
    heard += '<';
}
void forward() {
    heard += '>';
}
void start() {
    heard += 'H';
}
void louder() {
    heard += '+';
}
void softer() {
    heard += '-';
}
void refit() {
    heard += 'R';
}
void exposed() {
    heard += 'E';
}
void displayChanged() {
    heard += 'D';
}

constexpr EventHandlers handlers{leave, switchMode, pause,  mute,  back,    forward,
                                 start, louder,     softer, refit, exposed, displayChanged};

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event windowEvent(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = Uint8(what);
    return event;
}

SDL_Event ofType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

class EventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        heard.clear();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
};

TEST_F(EventsTest, EachEventMakesItsRequest) {
    struct Case {
        const char *name;
        SDL_Event event;
        const char *requests;
    };
    const Case cases[] = {
        {"F11", key(SDL_KEYDOWN, SDLK_F11), "S"},
        {"F11 held down, repeating", key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, true), ""},
        {"F11 released", key(SDL_KEYUP, SDLK_F11), ""},
        {"left Alt and Enter", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), "S"},
        {"right Alt and the keypad's Enter", key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT), "S"},
        {"Alt and Enter held down", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, true), ""},
        {"Enter alone", key(SDL_KEYDOWN, SDLK_RETURN), ""},
        {"Ctrl and Enter", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL), ""},
        {"Alt alone", key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), ""},
        {"Space", key(SDL_KEYDOWN, SDLK_SPACE), "P"},
        // A held key would pause and resume over and over.
        {"Space held down, repeating", key(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, true), ""},
        {"Space released", key(SDL_KEYUP, SDLK_SPACE), ""},
        {"Shift and Space", key(SDL_KEYDOWN, SDLK_SPACE, KMOD_LSHIFT), "P"},
        {"Space with Caps Lock on", key(SDL_KEYDOWN, SDLK_SPACE, KMOD_CAPS), "P"},
        {"Alt and Space, the desktop's", key(SDL_KEYDOWN, SDLK_SPACE, KMOD_LALT), ""},
        {"Ctrl and Space", key(SDL_KEYDOWN, SDLK_SPACE, KMOD_RCTRL), ""},
        {"the system key and Space", key(SDL_KEYDOWN, SDLK_SPACE, KMOD_LGUI), ""},
        {"M", key(SDL_KEYDOWN, SDLK_m), "M"},
        {"M held down, repeating", key(SDL_KEYDOWN, SDLK_m, KMOD_NONE, true), ""},
        {"M released", key(SDL_KEYUP, SDLK_m), ""},
        {"Shift and M", key(SDL_KEYDOWN, SDLK_m, KMOD_RSHIFT), "M"},
        {"Ctrl and M", key(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL), ""},
        {"N, beside M", key(SDL_KEYDOWN, SDLK_n), ""},
        // The keyboard's media keys, as Windows and as X11 name them.
        {"play/pause", key(SDL_KEYDOWN, SDLK_AUDIOPLAY), "P"},
        {"play/pause held down", key(SDL_KEYDOWN, SDLK_AUDIOPLAY, KMOD_NONE, true), ""},
        {"the mute key (Windows)", key(SDL_KEYDOWN, SDLK_AUDIOMUTE), "M"},
        {"the mute key (X11)", key(SDL_KEYDOWN, SDLK_MUTE), "M"},
        {"the mute key held down", key(SDL_KEYDOWN, SDLK_MUTE, KMOD_NONE, true), ""},
        {"stop is not pause", key(SDL_KEYDOWN, SDLK_AUDIOSTOP), ""},
        // A seek and the volume repeat while their keys are held.
        {"left", key(SDL_KEYDOWN, SDLK_LEFT), "<"},
        {"left held down, repeating", key(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, true), "<"},
        {"right", key(SDL_KEYDOWN, SDLK_RIGHT), ">"},
        {"right held down, repeating", key(SDL_KEYDOWN, SDLK_RIGHT, KMOD_NONE, true), ">"},
        {"Shift and right", key(SDL_KEYDOWN, SDLK_RIGHT, KMOD_LSHIFT), ">"},
        {"right released", key(SDL_KEYUP, SDLK_RIGHT), ""},
        {"Alt and left, a desktop's back", key(SDL_KEYDOWN, SDLK_LEFT, KMOD_LALT), ""},
        {"Ctrl and right", key(SDL_KEYDOWN, SDLK_RIGHT, KMOD_LCTRL), ""},
        {"the system key and left", key(SDL_KEYDOWN, SDLK_LEFT, KMOD_RGUI), ""},
        {"up is no jump", key(SDL_KEYDOWN, SDLK_UP), ""},
        {"Home", key(SDL_KEYDOWN, SDLK_HOME), "H"},
        {"Home held down", key(SDL_KEYDOWN, SDLK_HOME, KMOD_NONE, true), ""},
        {"Ctrl and Home", key(SDL_KEYDOWN, SDLK_HOME, KMOD_LCTRL), ""},
        {"End is no jump", key(SDL_KEYDOWN, SDLK_END), ""},
        {"volume up", key(SDL_KEYDOWN, SDLK_VOLUMEUP), "+"},
        {"volume up held down", key(SDL_KEYDOWN, SDLK_VOLUMEUP, KMOD_NONE, true), "+"},
        {"volume down", key(SDL_KEYDOWN, SDLK_VOLUMEDOWN), "-"},
        {"volume down released", key(SDL_KEYUP, SDLK_VOLUMEDOWN), ""},
        {"Escape", key(SDL_KEYDOWN, SDLK_ESCAPE), "L"},
        {"Escape held down", key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, true), "L"},
        {"SDL's quit", ofType(SDL_QUIT), "L"},
        {"the window's close request", windowEvent(SDL_WINDOWEVENT_CLOSE), "L"},
        {"the window's size changed", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), "R"},
        // A resize by the user comes with a size change, which refits.
        {"the window resized", windowEvent(SDL_WINDOWEVENT_RESIZED), ""},
        {"the window exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), "E"},
        {"the window on another display", windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED), "D"},
        {"the window lost the focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), ""},
        {"a display changed", ofType(SDL_DISPLAYEVENT), "D"},
        {"the renderer's targets reset", ofType(SDL_RENDER_TARGETS_RESET), "R"},
        {"the renderer's device reset", ofType(SDL_RENDER_DEVICE_RESET), "R"},
        {"the mouse moved", ofType(SDL_MOUSEMOTION), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        push(c.event);
        handleEvents(handlers);
        EXPECT_EQ(heard, c.requests);
    }
}

// A switch that comes before Escape is made before the display ends, and
// nothing waits for the next frame.
TEST_F(EventsTest, EveryWaitingEventIsAnsweredInTheOrderItCame) {
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYDOWN, SDLK_SPACE));
    push(ofType(SDL_MOUSEMOTION));
    push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    push(key(SDL_KEYDOWN, SDLK_m));
    push(key(SDL_KEYDOWN, SDLK_RIGHT));
    push(key(SDL_KEYDOWN, SDLK_RIGHT, KMOD_NONE, true));
    push(key(SDL_KEYDOWN, SDLK_HOME));
    push(key(SDL_KEYDOWN, SDLK_SPACE));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    handleEvents(handlers);
    EXPECT_EQ(heard, "ESPRM>>HPL");
    SDL_Event left{};
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "an event was left waiting";
}

// A paused display sleeps in waitForEvents: it wakes for the first event and
// answers it and every one after it, in order, as handleEvents would; with
// none it wakes at the end of its wait. The wait that ran out first is the
// case in which a peek would lose the next event.
TEST_F(EventsTest, WaitingForEventsAnswersEveryOneThatComes) {
    EXPECT_FALSE(waitForEvents(handlers, 10)) << "no event was pushed";
    EXPECT_EQ(heard, "");
    push(key(SDL_KEYDOWN, SDLK_SPACE));
    push(key(SDL_KEYDOWN, SDLK_m));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(waitForEvents(handlers, 10000));
    EXPECT_EQ(heard, "PML");
    SDL_Event left{};
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "an event was left waiting";
}

} // namespace
