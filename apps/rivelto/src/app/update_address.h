#pragma once
// Where the update check asks: the program's built-in address, which the
// preference "UpdateServer" (a whole address, when not empty) replaces.
#include <string>

class Preferences;

// The address the program was built with (the CMake setting
// RIVELTO_UPDATE_ADDRESS, empty by default) until SetBuiltInUpdateAddress
// replaced it.
std::string BuiltInUpdateAddress();
// Replaces the built-in address for the rest of the process: test programs
// point it at a closed port of this machine, so that nothing they run
// reaches the network.
void SetBuiltInUpdateAddress(std::string address);
// "UpdateServer" when set and not empty, else the built-in address; empty
// when neither names a server, and then no check can be made.
std::string UpdateAddress(Preferences& prefs);
// The host name of an address ("http://127.0.0.1:8080/x" gives
// "127.0.0.1"); the address itself when it cannot be parsed.
std::string HostOfAddress(const std::string& address);
