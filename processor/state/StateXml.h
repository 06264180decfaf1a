#pragma once

#include "processor/state/PluginSettings.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace tambrelo
{

// The settings as the host keeps them in its project: one element of attributes only, wrapped
// in the framework's binary XML block ("VC2!", length, UTF-8 text, a zero byte).

constexpr const char* stateTag = "QuorvalentCadrilloState";
constexpr const char* stateVersion = "2.1.0";

// Controls are saved on this scale; older states without it kept them at 0..1.
constexpr int currentControlScale = 10;

std::unique_ptr<juce::XmlElement> makeStateXml(const PluginSettings& settings);

// The settings an element carries; nullopt when its tag is not ours. Missing attributes take
// their defaults (a slot's controls default to the slot's current ones in `current`); numbers
// that do not read, or read as NaN or infinity, count as 0 before the clamp.
std::optional<PluginSettings> readStateXml(const juce::XmlElement& xml,
                                           const PluginSettings& current);

void writeStateBlock(const PluginSettings& settings, juce::MemoryBlock& destination);

// nullopt for a block that is short, carries another magic number or length 0, holds a text
// the framework's parser cannot be trusted with (see StateText.h), does not parse, or holds
// another element.
std::optional<PluginSettings> readStateBlock(const void* data, int sizeInBytes,
                                             const PluginSettings& current);

// The leading decimal integer of a text (blanks, an optional '-', digits) as the framework
// reads it, but held to the int range instead of wrapping round; 0 when there are no digits.
int leadingInteger(const juce::String& text) noexcept;

} // namespace tambrelo
