// Web pages opened in the desktop's browser (the WEB command): only plain http and https
// addresses, handed to the desktop's opener as one argument, never through a shell.
#pragma once

#include <string>

#include "platform/ansi_string.h"

namespace platform {

// True for an address "http://" or "https://" followed by printable ASCII without blanks or
// quotes: nothing else may reach the opener (no files, no other programs, no options).
bool IsWebAddress(const std::string& address);

// The address the opener is given: a page written without a scheme ("www.example.com/page")
// is opened as http; "" when the address is refused.
std::string WebAddressToOpen(const std::string& address);

// Opens the address (as WebAddressToOpen gives it) in the browser (xdg-open, not waited for). 0 when started, -1 when the
// address is refused or nothing could be started. A headless run starts nothing and records
// the address.
int OpenWebAddress(const AnsiString& address);

namespace kit_testing {
// The last address a headless run would have opened ("" none).
std::string LastWebAddress();
}  // namespace kit_testing

}  // namespace platform
