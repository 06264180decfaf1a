#pragma once

namespace tambrelo::plugin
{

// What the host and the log see of the plug-in; the CMake target carries the same values.
extern const char* const productName; // "Tambrelo"
extern const char* const vendorName;  // "Quorvalent"
extern const char* const versionText; // "2.1.0"

} // namespace tambrelo::plugin
