#pragma once
// The platform's advertising identifier: one UUID per device (kept in the app's standard user
// defaults on this platform), handed out only while the user allows tracking; otherwise the
// all-zero UUID, as the phone does. Any thread.
#include <string>

namespace platform::system {

inline constexpr const char* kZeroAdvertisingIdentifier = "00000000-0000-0000-0000-000000000000";

/// Upper-case UUID text; the zero UUID unless tracking is authorized.
std::string advertisingIdentifier();

}  // namespace platform::system
