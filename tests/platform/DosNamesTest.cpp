/*
 * Runs deviceOfName over a table and checks whether a device is found and which one. Letter case
 * makes no difference and text after the colon is ignored, but a name without its colon gives no
 * device.
 */
#include <gtest/gtest.h>

#include "platform/DosNames.h"

namespace gq::platform {
namespace {

TEST(DosNames, TheDeviceOfANameOfTheDeviceForm) {
  const std::pair<std::string_view, std::optional<Device>> cases[] = {
      {"KYBD:", Device::Keyboard},   {"scrn:", Device::Screen},     {"Cons:x", Device::Console},
      {"COM1:", Device::Serial1},    {"com2:", Device::Serial2},    {"LPT1:", Device::Printer1},
      {"lpt2:", Device::Printer2},   {"LPT3:9600", Device::Printer3}, {"PIPE:", Device::Pipe},
      {"KYBD", std::nullopt},        {"KYB:", std::nullopt},        {"LPT4:", std::nullopt},
      {"KYBDX:", std::nullopt},      {"\xCBYBD:", std::nullopt},
  };
  for (const auto& [name, device] : cases) {
    SCOPED_TRACE(name);
    const std::optional<DeviceName> found = deviceOfName(name);
    // Fatal, so the comparison below dereferences device only when both sides hold a value.
    ASSERT_EQ(found.has_value(), device.has_value());
    if (found) {
      EXPECT_EQ(found->device, *device);
    }
  }
}

}  // namespace
}  // namespace gq::platform
