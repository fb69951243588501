#pragma once
// A page's painted image: the last view frame and the last popup frame, composed into one BGRA
// store with straight alpha. The browser side decodes and composes into a back store; the main
// thread swaps it out under the lock, so neither ever reads what the other is writing.
#include "Meta/PrimitiveTypes.h"

#include <mutex>
#include <string>
#include <vector>

namespace Orlavane {

// Where a popup lies in view coordinates, as the browser gives it.
struct PopupRect {
    i32 x = 0;
    i32 y = 0;
    i32 width = 0;
    i32 height = 0;
};

struct BgraImage {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> pixels;
};

class PageFrame {
public:
    // Frames larger than this on either side are refused undecoded.
    static constexpr u32 MaxSide = 8192;

    // Browser side: decodes a PNG frame of the view and composes it with the popup. False, with
    // the reason, when the bytes are no PNG or too large; the last good frame stays.
    bool SetViewPng(const std::string& png, std::string& error);
    // Browser side: the popup's visibility, place and image (composed at the next view frame).
    void SetPopupVisible(bool visible);
    void SetPopupRect(PopupRect rect);
    void SetPopupImage(BgraImage image);

    // Main thread: the newest composed frame, if one came since the last call.
    bool TakeNewest(BgraImage& image);

    // Decodes PNG bytes into BGRA, straight alpha. False for bad or oversized input.
    static bool DecodePng(const std::string& png, BgraImage& image, std::string& error);
    // The place a popup rect takes in a view of width × height: moved (keeping its size) to lie
    // inside when it can, left and top first.
    static PopupRect PlacePopup(PopupRect rect, u32 width, u32 height);
    // Copies the view into out and the popup over it at its placed rect; only rows and columns that
    // lie inside both the view and the popup image are copied.
    static void Compose(const BgraImage& view, const BgraImage* popup, PopupRect popupRect, BgraImage& out);

private:
    void ComposeLocked();

    std::mutex m_lock; // guards every field below
    BgraImage m_view;
    BgraImage m_popup;
    PopupRect m_popupRect;
    bool m_popupVisible = false;
    BgraImage m_back;
    bool m_fresh = false;
};

}
