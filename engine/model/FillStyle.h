#pragma once

namespace tambrelo
{

// Fill style ids as stored in DspControls::fillStyle.
namespace FillStyle
{
constexpr int classic = 0;
constexpr int syncopated = 1;
constexpr int tomFill = 2;
constexpr int snareBuild = 3;
constexpr int drumStop = 4;
} // namespace FillStyle

// The styles that reshape the bar before a section change rather than the fills themselves.
constexpr bool isTransitionFillStyle(int id) noexcept
{
    return id == FillStyle::tomFill || id == FillStyle::snareBuild || id == FillStyle::drumStop;
}

} // namespace tambrelo
