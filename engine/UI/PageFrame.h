#pragma once
// A page's painted image: the last view frame, decoded into one BGRA store with straight alpha.
// The browser side decodes into a spare store and swaps it in as the back store under the lock; the
// main thread swaps the back store out under the lock, so neither ever reads what the other is
// writing, and the stores go round without being made again. Nothing is composed over the view: the browser's
// frames carry no popup widgets, and drop-down lists open inside the page (PageBootstrap).
#include "Meta/PrimitiveTypes.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Orlavane {

struct BgraImage {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> pixels;
    // The number of the frame request whose answer it is; 0 when it came from none.
    std::uint64_t request = 0;
};

class PageFrame {
public:
    // Frames larger than this on either side are refused undecoded.
    static constexpr u32 MaxSide = 8192;

    // Browser side: decodes a PNG frame of the view, the answer to frame request request. False,
    // with the reason, when the bytes are no PNG or too large; the last good frame stays.
    bool SetViewPng(const std::string& png, std::string& error, std::uint64_t request = 0);

    // Main thread: the newest frame, if one came since the last call.
    bool TakeNewest(BgraImage& image);

    // Decodes PNG bytes into BGRA, straight alpha. False for bad or oversized input.
    static bool DecodePng(const std::string& png, BgraImage& image, std::string& error);

private:
    BgraImage m_spare; // the browser side's alone: the store the next frame is decoded into
    std::mutex m_lock; // guards every field below
    BgraImage m_back;
    bool m_fresh = false;
};

}
