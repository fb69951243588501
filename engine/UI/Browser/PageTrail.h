#pragma once
// What each page's loads and frames did, for finding out why a page's picture did not show: the
// loads asked for and how each went, the frames asked for with their pictures and what became of
// each picture. Written, line by line, to the file that LF_PAGE_TRAIL names (appended to); nothing
// is written when it names none. Any thread.
#include <string>

namespace Orlavane {

namespace PageTrail {

// Whether the trail is written.
bool On();
// One line: the milliseconds since the trail began, page, then the formatted text.
void Line(const std::string& page, const char* format, ...) __attribute__((format(printf, 2, 3)));

}

}
