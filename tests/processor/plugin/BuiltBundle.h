#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace tambrelo::test
{

// The bundle that the hosting tests load: the one this build made or, with TAMBRELO_VST3_BUNDLE
// naming one, a copy of it elsewhere (scripts/package.sh checks the bundles it unpacks from its
// zips this way).
inline juce::File bundleUnderTest()
{
    if (const char* copy = std::getenv("TAMBRELO_VST3_BUNDLE"); copy != nullptr && *copy != 0)
        return juce::File(copy);
    // The module binary lives in <bundle>/Contents/<architecture>/.
    return juce::File(TAMBRELO_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

// The module binary in that bundle, where the build puts it in its own.
inline juce::File moduleUnderTest()
{
    const juce::File built(TAMBRELO_VST3_MODULE);
    return bundleUnderTest()
        .getChildFile("Contents")
        .getChildFile(built.getParentDirectory().getFileName())
        .getChildFile(built.getFileName());
}

} // namespace tambrelo::test
