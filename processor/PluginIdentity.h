#pragma once

namespace tambrelo::plugin
{

// What the host and the log see of the plug-in; the CMake target carries the same values.
extern const char* const productName; // "Tambrelo"
extern const char* const vendorName;  // "Quorvalent"
extern const char* const versionText; // "2.1.0"
// The one entry of the program list: hosts show an empty name as a blank preset, and the
// format's validator rejects it.
extern const char* const programName; // "Default"

} // namespace tambrelo::plugin
