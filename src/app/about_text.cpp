#include "app/about_text.h"

#include "link/programmer_model.h"

namespace bw {

namespace {

// Where to find the program and the terms it comes under.
constexpr const char* kContactLines = "Burnwell for Linux\r"
                                      "Project home, licence and manual: README.md and the\r"
                                      "Help menu's Contents, shipped with the program\r";

} // namespace

std::string AboutText(int model) {
    const int named = model >= 0 && model <= 4 ? model : 5;
    return std::string("Kestrel ") + ModelInfo(named).Name + " PICmicro Programmer\r" + "\r" +
           "v140904 \r" + "\r" + "Protocol: " + "P018" + "\r" + "\r" + kContactLines + "\r" +
           "MPLAB\u00AE is a registered trademark of Microchip\r";
}

} // namespace bw
