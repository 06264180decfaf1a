/*
 * Does nothing: Windows acts on window calls at once.
 */
#include "tests/editor/window/WindowSystemFlush.h"

namespace tambrelo::test
{

void flushWindowSystem() {}

} // namespace tambrelo::test
