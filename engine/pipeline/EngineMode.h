#pragma once

namespace tambrelo
{

// Which generator a job runs; saved with the plug-in state as this integer.
namespace EngineMode
{
constexpr int stable = 0;  // from the analysed sections alone
constexpr int preview = 1; // sections refined and bars reshaped by the song map (the default)
} // namespace EngineMode

// "Preview" for 1, "Stable" for every other value (the log lines show it).
constexpr const char* engineModeLabel(int mode) noexcept
{
    return mode == EngineMode::preview ? "Preview" : "Stable";
}

} // namespace tambrelo
