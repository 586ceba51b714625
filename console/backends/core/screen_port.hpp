#pragma once
// What a backend shows and sounds, as the backend core drives it: the frame, the request to
// enlarge a window too small for it, and the beep. Each has a do-nothing default, so that a
// backend gives only what it does; with none, it is a screen nobody sees. Never owned
// through the port, so that its table holds no destructor.

#include "console/base/platform.hpp"
#include "console/backends/core/too_small_request.hpp"

namespace console {

class ScreenPort {
public:
    // The window's size in cells, asked before the first frame and after every resize.
    virtual ViewSize viewSize() { return ViewSize{}; }
    // Brings the window up to date with the frame; the window fits it.
    virtual void drawFrame(const Frame&, ViewSize) {}
    // Shows the request to enlarge the window instead of the screen.
    virtual void drawTooSmall(ViewSize) {}
    // The window may have reflowed or been drawn over: the next frame is drawn whole.
    virtual void forgetShown() {}
    // Whether a frame waits while keys typed ahead are there to be taken first: where every
    // frame costs its bytes on a slow line, a picture nobody sees is left out.
    virtual bool holdsBackForTypedKeys() const { return false; }
    // Waits, at most that long, until the frame drawn has reached the user, where the way
    // there is slow.
    virtual void awaitShown(MachineTime) {}
    // A note of the beep queue whose turn has come at that time.
    virtual void sound(const Note&, MachineTime) {}
};

}  // namespace console
