#pragma once

namespace tambrelo::test
{

// Sends the window system what the framework's connection holds back (a hidden window's unmap,
// say): on X11 its event loop sends only when the server writes to it; Windows acts at once.
void flushWindowSystem();

} // namespace tambrelo::test
