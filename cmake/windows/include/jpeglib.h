// JUCE's JPEG loader includes jpeglib.h inside its own namespace and then names that namespace's
// `boolean`. On Windows the library leaves `boolean` to the system headers, which have already
// declared it globally, so the namespace would have none: declare the same type there first.
typedef unsigned char boolean;
#include_next <jpeglib.h>
