#include "app/about_text.h"

#include "common/version.h"
#include "link/programmer_model.h"

namespace bw {

namespace {

// Who made this build and under which terms; the version comes from the build.
std::string ContactLines() {
    return std::string("Burnwell ") + kProgramVersion + " for Linux\r" +
           "Free software under the MIT licence (LICENSE, in share/doc/burnwell)\r" +
           "Manual: Help, Contents\r";
}

} // namespace

std::string AboutText(int model) {
    const int named = model >= 0 && model <= 4 ? model : 5;
    return std::string("Kestrel ") + ModelInfo(named).Name + " PICmicro Programmer\r" + "\r" +
           "v140904 \r" + "\r" + "Protocol: " + "P018" + "\r" + "\r" + ContactLines() + "\r" +
           "MPLAB\u00AE is a registered trademark of Microchip\r";
}

} // namespace bw
