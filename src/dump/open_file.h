#pragma once

#include "memory_stream.h"
#include "paging.h"

#include <string>

namespace octavue {

// The file that the open command opened: its path, its bytes and where the paging through it
// stands. The open command owns it and lends it to the viewer for one display. The path and
// the page counters outlive the display; the bytes are freed when it ends.
struct OpenFile {
    std::string FileName;
    MemoryStream FileData;
    PageState Pages;
};

} // namespace octavue
