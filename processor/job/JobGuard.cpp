#include "processor/job/JobGuard.h"

#include <new>

namespace tambrelo
{
namespace
{

// Building the text may fail as well when memory is short; the reason then stays empty.
void describe(juce::String& reason, const char* text) noexcept
{
    try
    {
        reason = juce::String::fromUTF8(text);
    }
    catch (...)
    {
    }
}

} // namespace

bool runCatchingExceptions(const std::function<void()>& work, juce::String& reason) noexcept
{
    try
    {
        work();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        describe(reason, "out of memory");
    }
    catch (const std::exception& e)
    {
        describe(reason, e.what());
    }
    catch (...)
    {
        describe(reason, "an unknown error");
    }
    return false;
}

} // namespace tambrelo
