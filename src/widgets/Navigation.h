#pragma once
// How long a screen waits between the tap on a way out and the scene change: long enough for the
// tap sound to be heard first.
namespace widgets {

inline constexpr double kNavigationDelaySeconds = 0.313;

}  // namespace widgets
