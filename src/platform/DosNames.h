#pragma once
#include <optional>
#include <string_view>

#include "platform/Ascii.h"

namespace gq::platform {

// The characters no file name holds, besides control codes; wildcards and
// folder separators have meanings of their own.
inline constexpr std::string_view kNotInNames = "\"+,:;<=>[]|";
inline constexpr std::string_view kWildcards = "*?";
inline constexpr std::string_view kFolderSeparators = "\\/";

// Whether a byte is a control code or one of kNotInNames.
constexpr bool notInNames(char c) {
  return static_cast<unsigned char>(c) < 32 || kNotInNames.find(c) != std::string_view::npos;
}

// The devices a name of the device form ("KYBD:") stands for.
enum class Device { Keyboard, Screen, Console, Serial1, Serial2, Printer1, Printer2, Printer3, Pipe };

struct DeviceName {
  std::string_view name;
  Device device;
};
inline constexpr DeviceName kDeviceNames[] = {
    {"KYBD", Device::Keyboard}, {"SCRN", Device::Screen},   {"CONS", Device::Console},
    {"COM1", Device::Serial1},  {"COM2", Device::Serial2},  {"LPT1", Device::Printer1},
    {"LPT2", Device::Printer2}, {"LPT3", Device::Printer3}, {"PIPE", Device::Pipe},
};

// The device of a name: five characters or more, the fifth a colon, the
// first four a device's name in either case.
inline std::optional<DeviceName> deviceOfName(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return std::nullopt;
  for (const DeviceName& d : kDeviceNames) {
    bool same = true;
    for (std::size_t i = 0; i < 4; ++i) same = same && upperAscii(name[i]) == d.name[i];
    if (same) return d;
  }
  return std::nullopt;
}

}  // namespace gq::platform
