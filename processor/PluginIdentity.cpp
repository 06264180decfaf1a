/*
 * Gives the identity texts that the header declares their single definitions.
 */
#include "processor/PluginIdentity.h"

namespace tambrelo::plugin
{

const char* const productName = "Tambrelo";
const char* const vendorName = "Quorvalent";
const char* const versionText = "2.1.0";
const char* const programName = "Default";

} // namespace tambrelo::plugin
