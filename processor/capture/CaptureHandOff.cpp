// After a capture has ended: the capture WAV and the hand-off to the generation job, on the
// message thread.

#include "processor/PluginProcessor.h"

void QuorvalentCadrilloAudioProcessor::handleAsyncUpdate()
{
    if (getCaptureState() != CaptureState::analyzing)
        return;
}
